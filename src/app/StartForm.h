#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>

#include "app/StartProgress.h"

class QShowEvent;

namespace Ui {
class TStartForm;
}

namespace korvane {

// The splash shown while the program creates its windows, one progress step per window.
class TStartForm : public QWidget, public StartProgress {
    Q_OBJECT

public:
    explicit TStartForm(const std::filesystem::path& programFolder, QWidget* parent = nullptr);
    ~TStartForm() override;

    void SetStepCount(int stepCount);
    // Paints at once: the window creation between two steps gives the event loop no chance to.
    void StepIt();
    // One step, then the pause.
    void Step(int pauseMs) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TStartForm> ui;
};

}  // namespace korvane
