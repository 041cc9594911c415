// The "Customize Quillory Today" dialog while what is typed in it cannot be
// stored (the file cannot be written, or another copy holds its write lock):
// a quote or tip typed in a grid is kept in a recovery file that the box and
// the next log-in name, and the stored rows stay as they were; a row that
// cannot be deleted stays, and the user is told why; a day count
// stays in the window for OK to try again, with the option in force as
// stored.
#include "CustomizeFixture.h"
#include "core/NoticeForNextLogin.h"
#include "core/clsErrors.h"
#include "support/QueuedTyping.h"
#include "support/RecoveryFiles.h"
#include "support/Unchangeable.h"
#include "support/WriteLockHeld.h"

#include <QDir>
#include <QRegularExpression>
#include <optional>
#include <ostream>

namespace {

enum class Fault { Unchangeable, WriteLockHeld };
enum class Grid { Quotes, Tips };
// How the cell's typing ends: Enter, or a click on OK that takes the focus
// from the cell (the last key and the click already queued).
enum class Commit { Enter, ClickOk };

class CustomizeNotStored : public CustomizeFixture {
protected:
    void TearDown() override
    {
        release();
        CustomizeFixture::TearDown();
    }

    // The database file `name` (and its journal) refuses writes as `fault`
    // says, until released.
    void refuse(Fault fault, const QString& name)
    {
        if (fault == Fault::WriteLockHeld) {
            lock_.emplace(path(name), name == QLatin1String("quotes.dat") ? QString() : databasePassword());
            return;
        }
        base_.emplace(path(name));
        journal_.emplace(path(name + QStringLiteral("-wal")));
        ASSERT_TRUE(base_->marked() && journal_->marked());
    }
    void release()
    {
        lock_.reset();
        journal_.reset();
        base_.reset();
    }

    static QString databasePassword();

    // The failure's own description in the last error-log record from
    // `source`.
    QString loggedReason(const QString& source) const
    {
        const QString log = readFile(QStringLiteral("error.log"));
        const QRegularExpression record(QStringLiteral("Err\\.description: (.+) Source: ") +
                                        QRegularExpression::escape(source));
        QString reason;
        for (auto it = record.globalMatch(log); it.hasNext();) reason = it.next().captured(1);
        return reason;
    }

    // What the box of a failure says why, for `fault`.
    QString reasonTold(Fault fault, const QString& source) const
    {
        return fault == Fault::WriteLockHeld ? clsErrors::BusyMessage() : loggedReason(source);
    }

    std::optional<WriteLockHeld> lock_;
    std::optional<Unchangeable> base_;
    std::optional<Unchangeable> journal_;
};

QString CustomizeNotStored::databasePassword()
{
    return db::passwordFromConnect(clsProgramInfo().DatabasePassword());
}

struct CellCase {
    const char* name;
    Grid grid;
    bool newRow;
    Commit commit;
    Fault fault;
};

void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

const CellCase kCellCases[] = {
    {"EditAQuoteEnterUnchangeable", Grid::Quotes, false, Commit::Enter, Fault::Unchangeable},
    {"NewQuoteClickOkUnchangeable", Grid::Quotes, true, Commit::ClickOk, Fault::Unchangeable},
    {"EditATipClickOkUnchangeable", Grid::Tips, false, Commit::ClickOk, Fault::Unchangeable},
    {"NewTipEnterUnchangeable", Grid::Tips, true, Commit::Enter, Fault::Unchangeable},
    {"EditAQuoteClickOkWriteLockHeld", Grid::Quotes, false, Commit::ClickOk, Fault::WriteLockHeld},
    {"NewQuoteEnterWriteLockHeld", Grid::Quotes, true, Commit::Enter, Fault::WriteLockHeld},
    {"EditATipEnterWriteLockHeld", Grid::Tips, false, Commit::Enter, Fault::WriteLockHeld},
    {"NewTipClickOkWriteLockHeld", Grid::Tips, true, Commit::ClickOk, Fault::WriteLockHeld},
};

class CustomizeCellNotStored : public CustomizeNotStored, public testing::WithParamInterface<CellCase> {};

TEST_P(CustomizeCellNotStored, WhatWasTypedIsKeptAndToldAndTheStoreUnchanged)
{
    const CellCase& c = GetParam();
    const bool quotes = c.grid == Grid::Quotes;
    // The text column: message first in Quotes, id first in TIPS.
    const int column = quotes ? 0 : 1;
    const std::vector<QString> quotesBefore = texts(QStringLiteral("Quotes"));
    const std::vector<QString> tipsBefore = texts(QStringLiteral("TIPS"));
    const QString typed = QStringLiteral("Zephyr over the hills");
    QString replaced;
    hook_.messages.clear();

    customize([&](frmCustomizePlumeToday& d) {
        ui::DataGrid* grid = quotes ? d.grdQuotes : d.grdTips;
        const int rows = grid->Rows();
        const int at = c.newRow ? rows : 0;
        if (!c.newRow) replaced = grid->Text(at, column);
        if (c.commit == Commit::ClickOk) typeDays(d, QStringLiteral("30"));
        refuse(c.fault, QStringLiteral("quotes.dat"));
        if (HasFatalFailure()) return;
        QWidget* editor = startTyping(grid, at, column, typed.chopped(1));
        ASSERT_NE(editor, nullptr);
        if (c.commit == Commit::Enter) {
            QTest::keyClicks(editor, typed.right(1));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            // The grid shows what is stored, and the dialog stays.
            EXPECT_EQ(grid->Rows(), rows);
            if (!c.newRow) {
                EXPECT_EQ(grid->Text(at, column), replaced);
            }
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(d.cmdAction[1], Qt::LeftButton);
        } else {
            queuedTyping::queueKey(editor, typed.back());
            queuedTyping::queueClick(d.cmdAction[0]);
            queuedTyping::runLoopWithInput();
        }
    });
    release();
    EXPECT_EQ(ui::loadedInstance<frmCustomizePlumeToday>(), nullptr);
    if (c.commit == Commit::ClickOk) {
        // The click that took the focus from the cell went on to OK.
        EXPECT_EQ(storedDays(), 30);
        EXPECT_EQ(gDateOptions->GoalsAheadDays(), 30);
    }

    // The stored rows are as they were.
    EXPECT_EQ(texts(QStringLiteral("Quotes")), quotesBefore);
    EXPECT_EQ(texts(QStringLiteral("TIPS")), tipsBefore);

    // One box, telling why and naming the recovery file that holds the text.
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString box = hook_.messages.front().prompt;
    const QString source =
        quotes ? QStringLiteral("frmCustomizePlumeToday.grdQuotes") : QStringLiteral("frmCustomizePlumeToday.grdTips");
    const QString reason = reasonTold(c.fault, source);
    ASSERT_FALSE(reason.trimmed().isEmpty()) << readFile(QStringLiteral("error.log")).toStdString();
    EXPECT_TRUE(box.contains(reason)) << box.toStdString();
    const QStringList files = recoveryFiles::in(folder_);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(box.contains(QDir::toNativeSeparators(files.front()))) << box.toStdString();
    EXPECT_TRUE(files.front().contains(QStringLiteral("quillory-today"))) << files.front().toStdString();
    const QString kept = recoveryFiles::textIn(folder_);
    EXPECT_TRUE(kept.contains(typed)) << kept.toStdString();
    if (!c.newRow) {
        EXPECT_TRUE(kept.contains(replaced)) << "which text it was to replace: " << kept.toStdString();
    }

    // The next log-in names the file again.
    hook_.messages.clear();
    ASSERT_TRUE(NoticeForNextLogin::PendingForLoggedInAccount());
    NoticeForNextLogin::ShowForLoggedInAccount();
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString notice = hook_.messages.front().prompt;
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(files.front()))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(quotes ? QStringLiteral("quote was not saved") : QStringLiteral("tip was not saved")))
        << notice.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryCell, CustomizeCellNotStored, testing::ValuesIn(kCellCases),
                         [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

struct DeleteCase {
    const char* name;
    Grid grid;
    Fault fault;
};

void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }

const DeleteCase kDeleteCases[] = {
    {"QuoteUnchangeable", Grid::Quotes, Fault::Unchangeable},
    {"TipWriteLockHeld", Grid::Tips, Fault::WriteLockHeld},
};

class CustomizeDeleteNotStored : public CustomizeNotStored, public testing::WithParamInterface<DeleteCase> {};

TEST_P(CustomizeDeleteNotStored, TheRowStaysAndTheUserIsToldWhy)
{
    const DeleteCase& c = GetParam();
    const bool quotes = c.grid == Grid::Quotes;
    const int column = quotes ? 0 : 1;
    const std::vector<QString> quotesBefore = texts(QStringLiteral("Quotes"));
    const std::vector<QString> tipsBefore = texts(QStringLiteral("TIPS"));
    hook_.messages.clear();
    hook_.answers = {ui::vbYes};
    customize([&](frmCustomizePlumeToday& d) {
        ui::DataGrid* grid = quotes ? d.grdQuotes : d.grdTips;
        const int rows = grid->Rows();
        const QString first = grid->Text(0, column);
        refuse(c.fault, QStringLiteral("quotes.dat"));
        if (HasFatalFailure()) return;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(grid, 0, column));
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(grid->Rows(), rows);
        EXPECT_EQ(grid->Text(0, column), first);
        QTest::mouseClick(d.cmdAction[1], Qt::LeftButton);
    });
    release();
    EXPECT_EQ(texts(QStringLiteral("Quotes")), quotesBefore);
    EXPECT_EQ(texts(QStringLiteral("TIPS")), tipsBefore);
    // The question, then one box that tells why.
    ASSERT_EQ(hook_.messages.size(), 2u);
    const QString box = hook_.messages.back().prompt;
    const QString source =
        quotes ? QStringLiteral("frmCustomizePlumeToday.grdQuotes") : QStringLiteral("frmCustomizePlumeToday.grdTips");
    const QString reason = reasonTold(c.fault, source);
    ASSERT_FALSE(reason.trimmed().isEmpty()) << readFile(QStringLiteral("error.log")).toStdString();
    EXPECT_TRUE(box.contains(reason)) << box.toStdString();
    // Nothing typed, nothing to keep.
    EXPECT_TRUE(recoveryFiles::in(folder_).isEmpty());
    EXPECT_FALSE(NoticeForNextLogin::PendingForLoggedInAccount());
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, CustomizeDeleteNotStored, testing::ValuesIn(kDeleteCases),
                         [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

class CustomizeDaysNotStored : public CustomizeNotStored, public testing::WithParamInterface<Fault> {};

TEST_P(CustomizeDaysNotStored, TheNumberStaysInTheWindowForOkToTryAgain)
{
    const Fault fault = GetParam();
    hook_.messages.clear();
    bool stayed = false;
    QString shown;
    long inForce = 0;
    long storedMeanwhile = 0;
    std::vector<ui::RecordingHook::Message> told;
    customize([&](frmCustomizePlumeToday& d) {
        refuse(fault, QStringLiteral("quilry.dat"));
        if (HasFatalFailure()) return;
        typeDays(d, QStringLiteral("30"));
        QTest::mouseClick(d.cmdAction[0], Qt::LeftButton);
        stayed = ui::loadedInstance<frmCustomizePlumeToday>() == &d && d.isVisible();
        shown = d.txtDays->text();
        inForce = gDateOptions->GoalsAheadDays();
        told = hook_.messages;
        release();
        storedMeanwhile = storedDays();
        if (stayed) QTest::mouseClick(d.cmdAction[0], Qt::LeftButton);
    });

    ASSERT_TRUE(stayed) << "the dialog closed with the number not stored";
    EXPECT_EQ(shown, QStringLiteral("30"));
    EXPECT_EQ(storedMeanwhile, 90);
    EXPECT_EQ(inForce, storedMeanwhile) << "the option in force is the one stored";
    ASSERT_EQ(told.size(), 1u);
    const QString reason = reasonTold(fault, QStringLiteral("frmCustomizePlumeToday.cmdAction_Click"));
    ASSERT_FALSE(reason.trimmed().isEmpty()) << readFile(QStringLiteral("error.log")).toStdString();
    EXPECT_TRUE(told[0].prompt.contains(reason)) << told[0].prompt.toStdString();
    EXPECT_TRUE(told[0].prompt.contains(QStringLiteral("still in this window"))) << told[0].prompt.toStdString();

    // OK again, with the database free: stored, and the dialog closes.
    EXPECT_EQ(ui::loadedInstance<frmCustomizePlumeToday>(), nullptr);
    EXPECT_EQ(storedDays(), 30);
    EXPECT_EQ(gDateOptions->GoalsAheadDays(), 30);
    EXPECT_EQ(hook_.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, CustomizeDaysNotStored, testing::Values(Fault::Unchangeable, Fault::WriteLockHeld),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return info.param == Fault::Unchangeable ? std::string("Unchangeable")
                                                                      : std::string("WriteLockHeld");
                         });

} // namespace
