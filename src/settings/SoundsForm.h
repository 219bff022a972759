#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TSoundsForm;
}

namespace korvane {

// The list of sound effects, where the user picks one wave file and plays it.
class TSoundsForm : public QDialog {
    Q_OBJECT

public:
    explicit TSoundsForm(QWidget* parent = nullptr);
    ~TSoundsForm() override;

private:
    std::unique_ptr<Ui::TSoundsForm> ui;
};

}  // namespace korvane
