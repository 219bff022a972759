/*
 * Answers the warning report step by passing each WarningReportHost call on to the shared context,
 * the main window, the dialog services, the exports or the fingerprint store. CollectReportFigures
 * copies the store's unreported executable changes into the figures and ReportWritten clears them,
 * so ReportWritten belongs after the report built from those figures has been written, or changes
 * would be dropped untold.
 */
#pragma once

#include "antivirus/Antivirus.h"
#include "app/KorvaneContext.h"
#include "detection/FingerprintStore.h"
#include "ui/DialogServices.h"
#include "warnings/WarningReporter.h"

namespace korvane {

class TMainForm;
class ProgramExports;

// The report step's view of the running program: the main window, the run's figures, the
// detected processes with their event log and the mailer beside the executable.
class ProgramWarnings final : public WarningReportHost {
public:
    ProgramWarnings(KorvaneContext& context, const Antivirus& antivirus, TMainForm& mainForm,
                    DialogServices& services, ProgramExports& exports, FingerprintStore& fingerprints)
        : ctx_(context),
          antivirus_(antivirus),
          mainForm_(mainForm),
          services_(services),
          exports_(exports),
          fingerprints_(fingerprints) {}

    void ShowMailPausing() override;
    void SaveGraphSnapshot(int quality) override;
    ReportFigures CollectReportFigures() override;
    void ReportWritten() override;
    void ExportDetectedList() override;
    Result<std::unique_ptr<StartedProgram>> StartTavrel(const std::filesystem::path& outputFile) override;
    void SetInfo(const std::string& text) override;
    void SetWarning(const std::string& text) override;
    void PlaySound(const std::string& file) override;
    void AddEventLogLine(const std::string& line) override;
    void MailReportEnded(bool sent, const std::string& text) override;

private:
    // Every collaborator is held by reference only, so each object passed to the constructor must
    // outlive this one.
    KorvaneContext& ctx_;
    const Antivirus& antivirus_;
    TMainForm& mainForm_;
    DialogServices& services_;
    ProgramExports& exports_;
    FingerprintStore& fingerprints_;
};

}  // namespace korvane
