/*
 * Turns the run-at-startup box and the desktop-shortcut box into platform calls, and into what the
 * settings page shows. Each change is requested and then checked by probing for an entry, so the
 * returned view follows the verified state rather than the request. ShowState sets the icon and
 * label from that state, and Messages collect the platform's errors and the page's own failure
 * texts.
 */
#include "settings/Autorun.h"

#include "common/AsciiCase.h"

namespace korvane {

namespace {

bool EntryExists(Platform& os) {
    // The Run-value probe comes second, as the hint prefers it when both exist.
    const bool task = os.AutorunTaskExists(AutorunEntryName, os.ExecutablePath());
    // Both probes always run, and either an autorun value or a task counts as an entry.
    return os.AutorunValueExists(AutorunEntryName) || task;
}

void ShowState(AutorunView& view) {
    view.IconShown = view.Checked;
    view.LabelResult = view.Checked ? AutorunOnLabel : AutorunOffLabel;
}

}  // namespace

AutorunView RunAtStartupClicked(Platform& os, bool checked) {
    AutorunView view;
    view.Checked = checked;
    const AutorunTexts texts = os.AutorunWording();
    if (checked) {
        std::string user(TrimBlanks(os.UserName()));
        // A blank user name falls back to SYSTEM for the entry.
        if (user.empty()) user = "SYSTEM";
        if (const Status created = os.CreateAutorunEntry(AutorunEntryName, os.ExecutablePath(), user);
            !created)
            view.Messages.push_back(created.Error);
        // The box stays ticked only if an entry is found afterwards; a failed creation can add
        // both the platform's error and the failure text.
        if (!EntryExists(os)) {
            view.Checked = false;
            view.Messages.push_back(texts.CreateFailed);
        }
    } else {
        if (const Status removed = os.RemoveAutorunEntry(AutorunEntryName); !removed)
            view.Messages.push_back(removed.Error);
        // Any entry that remains, value or task, keeps the box ticked.
        if (EntryExists(os)) {
            view.Messages.push_back(texts.RemoveFailed);
            view.Checked = true;
        }
    }
    ShowState(view);
    return view;
}

AutorunView AutorunAtStart(Platform& os, bool checked) {
    AutorunView view;
    view.Checked = checked;
    if (checked) {
        const AutorunTexts texts = os.AutorunWording();
        view.IconHint = texts.NoEntryHint;
        // Later hints override earlier ones: a Run value wins over a task, which wins over the
        // no-entry hint. When the box is unchecked the hint stays empty.
        if (os.AutorunTaskExists(AutorunEntryName, os.ExecutablePath())) view.IconHint = texts.EntryHint;
        if (os.AutorunValueExists(AutorunEntryName)) view.IconHint = texts.ValueHint;
    }
    ShowState(view);
    return view;
}

std::filesystem::path ShortcutTarget(Platform& os, const std::filesystem::path& programFolder) {
    return programFolder / ("KorvaneFree" + os.ExecutableSuffix());
}

std::optional<std::string> KeepDesktopShortcut(Platform& os, const std::filesystem::path& programFolder,
                                               bool checked) {
    const Result<ShortcutChange> change =
        os.EnsureDesktopShortcut(AutorunEntryName, ShortcutTarget(os, programFolder), checked);
    // A failed change returns the platform's error, and an unchanged shortcut gives no message.
    if (!change) return change.Error();
    switch (change.Value()) {
        case ShortcutChange::Created:
            return os.AutorunWording().LinkCreated;
        case ShortcutChange::Removed:
            return "Software Shortcut has been removed from the Desktop!";
        case ShortcutChange::Unchanged:
            break;
    }
    return std::nullopt;
}

}  // namespace korvane
