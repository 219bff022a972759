#pragma once

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class TMegerositForm;
}

namespace korvane {

class TSoundPlayer;

// The yes/no question window. Any way of closing it but " Yes please" answers no.
class TMegerositForm : public QDialog {
    Q_OBJECT

public:
    explicit TMegerositForm(TSoundPlayer& sounds, QWidget* parent = nullptr);
    ~TMegerositForm() override;

    void SetMessage(const std::string& text);
    bool QuestionAnswer() const { return answer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn1Click();
    void BitBtn2Click();

    std::unique_ptr<Ui::TMegerositForm> ui;
    TSoundPlayer& sounds;
    bool answer = false;
};

}  // namespace korvane
