#pragma once

#include "monitor/KorvaneContext.h"
#include "warnings/WarningReporter.h"

namespace korvane {

class TMainForm;
class WindowServices;

// The newest detected processes and the day's detected-process list, as the report takes them.
class DetectedReportSource {
public:
    virtual ~DetectedReportSource() = default;
    virtual std::size_t DetectedCount() const = 0;
    // The newest first.
    virtual std::vector<DetectedReportRecord> NewestDetected(std::size_t count) const = 0;
    virtual void ExportDetectedList() = 0;
};

// The report step's view of the running program: the main window, the run's figures, the
// detected processes and the mailer beside the executable.
class ProgramWarnings final : public WarningReportHost {
public:
    ProgramWarnings(KorvaneContext& context, TMainForm& mainForm, WindowServices& services,
                    DetectedReportSource* detected)
        : ctx_(context), mainForm_(mainForm), services_(services), detected_(detected) {}

    void ShowMailPausing() override;
    void SaveGraphSnapshot(int quality) override;
    ReportFigures CollectReportFigures() override;
    void ExportDetectedList() override;
    bool StartTavrel() override;
    void SetInfo(const std::string& text) override;
    void SetWarning(const std::string& text) override;
    void PlaySound(const std::string& file) override;

private:
    KorvaneContext& ctx_;
    TMainForm& mainForm_;
    WindowServices& services_;
    DetectedReportSource* detected_;
};

}  // namespace korvane
