#pragma once

#include "editor/clsTextStyles.h"
#include "exchange/clsPrint.h"
#include "exchange/frmPrintPreview.h"
#include "exchange/frmPrintSetup.h"
#include "platform/print/PrintEngine.h"
#include "support/DiaryEditorFixture.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>

// The print job over a logged-in account with the main window, its daily
// diary and the panels: jobs print to PDF files of the test's folder, the
// Save dialog answered through the interaction hook, and the poppler tools
// read what was printed.
class PrintJobFixture : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gUserOptions->AliasName(QStringLiteral("Ann Walker"));
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(false, 0, false, false, false, false, 0, 12, QStringLiteral("Times New Roman"), 0,
                         QStringLiteral("Normal"), 0, false, QStringLiteral("Normal"));
        gPrint = std::make_unique<clsPrint>();
        // No printer of the machine takes part: every job goes to a file.
        gPrint->SetupEngine().SetDevice(print::PrintEngine::kPdfPrinter);
    }

    void TearDown() override
    {
        if (auto* preview = ui::loadedInstance<frmPrintPreview>()) preview->Unload();
        if (auto* setup = ui::loadedInstance<frmPrintSetup>()) setup->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gPrint.reset();
        DiaryEditorFixture::TearDown();
        gTextStyles.reset();
    }

    // A click on a button; option buttons and check boxes are hit on their
    // mark, as a wide one takes clicks only on its mark and caption.
    static void click(QWidget* widget)
    {
        if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget))
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
        else
            QTest::mouseClick(widget, Qt::LeftButton);
    }

    // What the user does in the set-up dialog when a job shows it; the
    // script ends with a click on "&OK" or "&Cancel".
    void onSetup(const std::function<void(frmPrintSetup&)>& work)
    {
        hook_.modalScripts[QStringLiteral("frmPrintSetup")] = [work](ui::Form& form) {
            work(static_cast<frmPrintSetup&>(form));
        };
    }
    static void ok(frmPrintSetup& dialog) { click(dialog.cmdAction[frmPrintSetup::ActionOK]); }
    static void typeOver(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(box, text);
    }

    // Answers the next Save dialog with a file of the test's folder.
    QString answerSaveWith(const QString& name)
    {
        const QString file = temp_.path() + QLatin1Char('/') + name;
        hook_.fileAnswers.push_back(ui::FileDialogAnswer{file, 1});
        return file;
    }

    // Runs a print job that goes to the file `name`; the file's path.
    QString printed(const QString& name, const std::function<void()>& job)
    {
        const QString file = answerSaveWith(name);
        job();
        return file;
    }

    // Shows the panel of a function code (and diary).
    void showFunction(long code, long diary = 0) { change(clsConductor::PanelNumberOf(code), diary); }

    // The pages' text as pdftotext -layout reads it, page by page.
    static QStringList pdfPages(const QString& file)
    {
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        tool.waitForFinished(60000);
        QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    static int pdfPageCount(const QString& file)
    {
        QProcess tool;
        tool.start(QStringLiteral("pdfinfo"), {file});
        tool.waitForFinished(30000);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(tool.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    static QString pdfFonts(const QString& file)
    {
        QProcess tool;
        tool.start(QStringLiteral("pdffonts"), {file});
        tool.waitForFinished(30000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    // One word of a page as pdftotext -bbox places it, in points.
    struct Word {
        QString text;
        double xMin = 0;
        double yMin = 0;
    };
    static std::vector<Word> pdfWords(const QString& file, int page)
    {
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                 QStringLiteral("-l"), QString::number(page), file,
                                                 QStringLiteral("-")});
        tool.waitForFinished(30000);
        const QString html = QString::fromUtf8(tool.readAllStandardOutput());
        std::vector<Word> words;
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
        }
        return words;
    }

    // The text lines of a page, blank lines and surrounding blanks dropped,
    // inner runs of blanks made one.
    static QStringList lines(const QString& page)
    {
        QStringList found;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            const QString simple = line.simplified();
            if (!simple.isEmpty()) found << simple;
        }
        return found;
    }

    // A stored day whose entry is the rich text given.
    long addRichDay(const QDate& date, const QString& rtf, const QString& keywords)
    {
        const long id = addDay(daily, date, QStringLiteral("x"), false, keywords);
        database().execute(QStringLiteral("UPDATE ddJournal SET DiaryEntry = ? WHERE DayID = ?"), {rtf, id});
        return id;
    }

    long addNote(const QString& text, const QDate& created = QDate(2026, 2, 3))
    {
        database().execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, BackColor, DateCreated, "
                                          "DateUpdated, PendingDelete) VALUES (?, ?, ?, 12648447, ?, NULL, 0)"),
                           {user, text.left(25), text, created});
        return static_cast<long>(database().lastInsertId());
    }

    long addGoal(const QString& name, const QString& description)
    {
        database().execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, DateDue, Status, "
                                          "DateCreated, DateUpdated, PendingDelete) VALUES (?, ?, ?, NULL, 2, ?, "
                                          "NULL, 0)"),
                           {user, name, description, QDate(2026, 2, 3)});
        return static_cast<long>(database().lastInsertId());
    }
};
