#pragma once

#include "platform/ui/StatusBar.h"

#include <QPointer>
#include <QString>

// Writes the description of the tool under the pointer into the main
// window's status bar, when the account's option asks for it.
class clsStatus {
public:
    // The status bar whose first panel receives the texts (the main window's).
    void AttachStatusBar(ui::StatusBar* bar) { bar_ = bar; }

    void DisplaySBMessage(const QString& text);
    void ClearSBMessage();

private:
    QPointer<ui::StatusBar> bar_;
};
