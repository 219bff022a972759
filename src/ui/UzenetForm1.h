#pragma once

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class TUzenetForm1;
}

namespace korvane {

class TSoundPlayer;

// The one-button message window through which the program tells its user what happened.
class TUzenetForm1 : public QDialog {
    Q_OBJECT

public:
    explicit TUzenetForm1(TSoundPlayer& sounds, QWidget* parent = nullptr);
    ~TUzenetForm1() override;

    void SetMessage(const std::string& text);
    std::string Message() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn1Click();

    std::unique_ptr<Ui::TUzenetForm1> ui;
    TSoundPlayer& sounds;
};

}  // namespace korvane
