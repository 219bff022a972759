#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "common/PictureFormat.h"
#include "common/ProgramFolders.h"
#include "processes/ProcessBars.h"
#include "processes/ProcessFigures.h"
#include "ui/BuiltOnShow.h"
#include "views/ProcessSelection.h"

class QTimer;

namespace Ui {
class TMatrixForm;
}

namespace korvane {

class TSelectForm;
class WindowServices;

// The current and highest working set of every process as a row of bars.
// Resizable, because the graph's baseline follows the window's height.
class TMatrixForm : public BuiltOnShow<QWidget> {
    Q_OBJECT

public:
    TMatrixForm(ProcessBarTable& bars, const ProcessFigures& figures, const ProgramFolders& folders,
                Clock& clock, NumberSeparators separators, WindowServices& services,
                QWidget* parent = nullptr);
    ~TMatrixForm() override;

    // Lays the graph out from the table; the snapshot calls it after every pass while the window is visible.
    void DrawProcessBars();
    bool IsSelectedProcess(std::string_view name) const { return selection.IsSelectedProcess(name); }
    // The selection window, which this window owns.
    TSelectForm& SelectForm() { return *selectForm; }
    int BarBaseline() const { return barBaseline; }

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormResize();
    void RB1Click();
    void TimerGraphDrawTimer();
    void LabelTitleMouseDown();
    void BitBtnCopyClick();
    void BitBtnSelectClick();
    void BitBtnSaveCacheClick();
    void BitBtnClearCacheClick();
    void BitBtnCloseClick();

    // Sizes the scroll area's contents to the panels, keeping the scroll position.
    void FitScrollContents();

    ProcessBarTable& bars;
    const ProcessFigures& figures;
    std::filesystem::path dataFolder;
    std::filesystem::path pictureFolder;
    Clock& clock;
    NumberSeparators separators;
    ProcessSelection selection;
    std::unique_ptr<Ui::TMatrixForm> ui;
    TSelectForm* selectForm = nullptr;  // a child window
    QTimer* TimerGraphDraw = nullptr;
    WindowServices& services;
    int barBaseline;
    bool placed = false;
};

}  // namespace korvane
