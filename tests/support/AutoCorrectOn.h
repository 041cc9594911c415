#pragma once

#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "editor/clsAutoCorrect.h"

#include <QFile>
#include <memory>

// Auto-correct on for the logged-in account while it lives, with a short
// word list in the account's auto.dat ("teh" becomes "the", "adn" becomes
// "and"), as the editors use it after log-in.
struct AutoCorrectOn {
    AutoCorrectOn()
    {
        QFile list(gUserOptions->ToolbarPath() + QStringLiteral("auto.dat"));
        if (list.open(QIODevice::WriteOnly)) list.write("teh;the\r\nadn;and\r\n");
        list.close();
        gUserOptions->AutoCorrectText(true);
        gAutoCorrect = std::make_unique<clsAutoCorrect>();
    }
    ~AutoCorrectOn() { gAutoCorrect.reset(); }
    AutoCorrectOn(const AutoCorrectOn&) = delete;
    AutoCorrectOn& operator=(const AutoCorrectOn&) = delete;
};
