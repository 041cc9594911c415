#pragma once

#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "exchange/clsPrint.h"
#include "exchange/frmPrintPreview.h"
#include "exchange/frmPrintSetup.h"
#include "mainwindow/clsConductor.h"
#include "platform/print/PrintEngine.h"
#include "support/ServicesFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QEvent>
#include <QProcess>
#include <QTest>
#include <functional>

// Drops a combo's list down and picks `entry` with the keyboard.
inline void pick(QComboBox* combo, const QString& entry)
{
    const int row = combo->findText(entry);
    ASSERT_GE(row, 0) << entry.toStdString();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
}

// Clicks a button; a check box or option button on its box, where a click
// counts.
inline void click(QWidget* widget)
{
    const bool box = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, box ? QPoint(6, widget->height() / 2) : widget->rect().center());
}

// The print job and its two windows over the account's services: the
// function in front is set through the conductor, the alias name is known,
// and jobs print to PDF files whatever printers the machine has.
class PrintFormsFixture : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        gUserOptions->AliasName(QStringLiteral("Ann Walker"));
        gConductor = std::make_unique<clsConductor>();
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
        gConductor.reset();
        ServicesFixture::TearDown();
    }

    // Makes `code` the function of the panel in front.
    static void setFunction(long code) { gConductor->RecordHistory(code); }

    // Shows the set-up dialog modally; `work` is what the user does while it
    // is shown. The dialog must end hidden and still loaded.
    void showSetup(const std::function<void(frmPrintSetup&)>& work)
    {
        hook_.modalScripts[QStringLiteral("frmPrintSetup")] = [&](ui::Form& form) {
            work(static_cast<frmPrintSetup&>(form));
        };
        hook_.modalForms.clear();
        ui::defaultInstance<frmPrintSetup>().Show(ui::vbModal);
        ASSERT_FALSE(hook_.modalForms.empty());
        EXPECT_EQ(hook_.modalForms.front(), QStringLiteral("frmPrintSetup"));
        frmPrintSetup* still = ui::loadedInstance<frmPrintSetup>();
        ASSERT_NE(still, nullptr) << "the dialog is hidden, not unloaded";
        EXPECT_FALSE(still->isVisible());
    }

    print::PrintEngine& engine() { return gPrint->Engine(); }

    // A PDF file's text (page by page, split at form feeds) and its fonts,
    // as the poppler tools read them.
    static QStringList pdfPages(const QString& file)
    {
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        tool.waitForFinished(30000);
        QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    static QString pdfFonts(const QString& file)
    {
        QProcess tool;
        tool.start(QStringLiteral("pdffonts"), {file});
        tool.waitForFinished(30000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    // Answers the next Save dialog with a file of the test's folder.
    QString answerSaveWith(const QString& name)
    {
        const QString file = temp_.path() + QLatin1Char('/') + name;
        hook_.fileAnswers.push_back(ui::FileDialogAnswer{file, 1});
        return file;
    }
};
