#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TUzenetForm1;
}

namespace korvane {

// The one-button message window through which the program tells its user what happened.
class TUzenetForm1 : public QDialog {
    Q_OBJECT

public:
    explicit TUzenetForm1(QWidget* parent = nullptr);
    ~TUzenetForm1() override;

private:
    std::unique_ptr<Ui::TUzenetForm1> ui;
};

}  // namespace korvane
