#pragma once

#include <QString>

namespace ui {
class RichTextBox;
}

// The welcome page "Quillory Today": the shipped template welcome.def with
// its markers filled in (a quote, a tip, facts about the day, the account's
// name, the date and the goals coming due), written to a private file of
// this session that the welcome panel shows. Create one for a single call.
class clsPlumeToday {
public:
    ~clsPlumeToday();

    // Writes the page afresh for the logged-in account. Never raises:
    // failures go to the error log and the page is built from what worked.
    void RefreshWelcomePage();

    // Shows the customisation dialog modally, then resets the main window's
    // bars. Failures are ignored.
    void CustomizeShow();

    // The page's file: made the first time the page is written, readable by
    // the user alone, and under a name no other program can foresee. Empty
    // before the first page.
    static QString PageFile();

    // The box the page is being filled in while ReplaceVariables runs; null
    // otherwise.
    ui::RichTextBox* rtfBox = nullptr;

private:
    // The goals due within the account's look-ahead days (overdue ones in
    // red), as a rich text document.
    QString GetNearingGoals();
    // Three lines: the day of the year, the days left in it and the last
    // log-in.
    QString GetHistory();
    // Fills the template's markers and writes the page.
    void ReplaceVariables(QString tip, QString quote, QString facts, QString goals);
};
