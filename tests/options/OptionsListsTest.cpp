#include "OptionsFixture.h"

#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/frmAddRTF.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "support/RecoveryFiles.h"
#include "support/WriteRefused.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

// The Ratings and User-Defined Strings tabs: every action writes its rows
// at once, whatever closes the dialog afterwards.
class OptionsListsTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        gUserOptions->ConfirmDeletes(true);
    }

    // Answers the entry prompt: each text typed and confirmed with OK
    // (several with "Add Multiple Entries" ticked), then Cancel when asked
    // or when more than one was typed. `seen` gets the text it started with.
    void answerPrompt(const QStringList& typed, bool cancelAtEnd = false, QString* seen = nullptr)
    {
        hook_.modalScripts[QStringLiteral("frmAddRTF")] = [=](ui::Form& form) {
            auto& prompt = static_cast<frmAddRTF&>(form);
            if (seen) *seen = prompt.rtfEdit->Text();
            const bool several = typed.size() > 1;
            if (several) click(prompt.chkAddMultiple);
            for (const QString& text : typed) {
                prompt.rtfEdit->setFocus();
                QTest::keyClick(prompt.rtfEdit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(prompt.rtfEdit, Qt::Key_Delete);
                QTest::keyClicks(prompt.rtfEdit, text);
                click(prompt.cmdEdit[0]);
            }
            if (several || cancelAtEnd || typed.isEmpty()) click(prompt.cmdEdit[1]);
        };
    }

    QStringList ratingRows()
    {
        auto rows = database().openRecordset(
            QStringLiteral("SELECT RatingsDescription || '=' || ColorCode FROM USER_RATINGS WHERE UserID = ? "
                           "ORDER BY ID"),
            db::RecordsetKind::Snapshot, {static_cast<qint64>(user)});
        QStringList all;
        for (; !rows->IsEOF(); rows->MoveNext()) all << rows->Fields(0).asText();
        return all;
    }
    QStringList stringRows()
    {
        auto rows = database().openRecordset(
            QStringLiteral("SELECT UserString FROM USER_DEFINED_STRINGS WHERE UserID = ? ORDER BY rowid"),
            db::RecordsetKind::Snapshot, {static_cast<qint64>(user)});
        QStringList all;
        for (; !rows->IsEOF(); rows->MoveNext()) all << rows->Fields(0).asText();
        return all;
    }
    void addRating(const QString& description, qint32 color)
    {
        database().execute(QStringLiteral("INSERT INTO USER_RATINGS (UserID, RatingsDescription, ColorCode) "
                                          "VALUES (?, ?, ?)"),
                           {static_cast<qint64>(user), description, static_cast<qint64>(color)});
    }
    void addString(const QString& text)
    {
        database().execute(QStringLiteral("INSERT INTO USER_DEFINED_STRINGS (UserID, UserString) VALUES (?, ?)"),
                           {static_cast<qint64>(user), text});
    }
    static QStringList entries(QComboBox* combo)
    {
        QStringList all;
        for (int i = 0; i < combo->count(); ++i) all << combo->itemText(i);
        return all;
    }
    static QStringList entries(QListWidget* list)
    {
        QStringList all;
        for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
        return all;
    }
    static QString selected(QListWidget* list) { return list->currentItem() ? list->currentItem()->text() : QString(); }
    static void doubleClickList(QListWidget* list, int row)
    {
        const QPoint at = row < 0 ? QPoint(20, 20) : list->visualItemRect(list->item(row)).center();
        if (row >= 0) QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    const qint32 red = ui::rgb(255, 0, 0);
    const qint32 green = ui::rgb(0, 160, 0);
};

} // namespace

// Ratings are added (one, several, or none when the prompt is cancelled)
// with the window colour, renamed with the colour the sample shows, and
// coloured at once; none of it counts as a change of the dialog, and
// Cancel keeps all of it.
TEST_F(OptionsListsTest, RatingsAreAddedRenamedAndColouredAtOnce)
{
    addRating(QStringLiteral("Bad"), red);
    addRating(QStringLiteral("Good"), green);
    const QString window = QString::number(ui::kSystemWindow);
    showOptions([&](frmOptions& d) {
        clickTab(d, 5);
        EXPECT_EQ(entries(d.cboDailyRatings), (QStringList{"Bad", "Good"}));
        EXPECT_EQ(d.cboDailyRatings->currentText(), QStringLiteral("Bad"));
        EXPECT_EQ(d.RatingSampleColor(), red);
        EXPECT_EQ(d.picRatingColor->palette().color(QPalette::Window), ui::oleColor(red));

        // Choosing an entry shows its colour.
        d.cboDailyRatings->setFocus();
        QTest::keyClick(d.cboDailyRatings, Qt::Key_Down);
        EXPECT_EQ(d.cboDailyRatings->currentText(), QStringLiteral("Good"));
        EXPECT_EQ(d.RatingSampleColor(), green);

        // Add cancelled: nothing, and the rating shown stays selected.
        answerPrompt({});
        click(d.cmdRating[0]);
        EXPECT_EQ(d.cboDailyRatings->currentText(), QStringLiteral("Good"));

        answerPrompt({QStringLiteral("Fine")});
        click(d.cmdRating[0]);
        EXPECT_EQ(d.cboDailyRatings->currentText(), QStringLiteral("Fine"));

        answerPrompt({QStringLiteral("Calm"), QStringLiteral("Wild")});
        click(d.cmdRating[0]);
        EXPECT_EQ(entries(d.cboDailyRatings), (QStringList{"Bad", "Good", "Fine", "Calm", "Wild"}));
        EXPECT_EQ(d.cboDailyRatings->currentText(), QStringLiteral("Wild"));

        // Rename "Good": the prompt starts with its text; the colour the
        // sample shows goes with the new name.
        d.cboDailyRatings->setCurrentIndex(1);
        QString seen;
        answerPrompt({QStringLiteral("Great")}, false, &seen);
        click(d.cmdRating[1]);
        EXPECT_EQ(seen, QStringLiteral("Good"));
        EXPECT_EQ(d.cboDailyRatings->currentText(), QStringLiteral("Great"));

        // Unchanged or emptied: nothing at all.
        for (const QStringList& typed : {QStringList{QStringLiteral("Great")}, QStringList{QString()}}) {
            answerPrompt(typed);
            click(d.cmdRating[1]);
            EXPECT_EQ(d.cboDailyRatings->currentText(), QStringLiteral("Great"));
        }

        // The colour of "Calm", chosen in the colour dialog; then a
        // cancelled colour dialog.
        d.cboDailyRatings->setCurrentIndex(3);
        hook_.colorAnswers = {ui::rgb(1, 2, 3), std::nullopt};
        QTest::mouseClick(d.picRatingColor, Qt::LeftButton);
        EXPECT_EQ(d.cboDailyRatings->currentText(), QStringLiteral("Calm"));
        EXPECT_EQ(d.RatingSampleColor(), ui::rgb(1, 2, 3));
        QTest::mouseClick(d.picRatingColor, Qt::LeftButton);
        EXPECT_EQ(d.RatingSampleColor(), ui::rgb(1, 2, 3));

        EXPECT_FALSE(d.cmdApply->isEnabled());
        click(d.cmdCancel);
    });
    EXPECT_EQ(ratingRows(), (QStringList{"Bad=" + QString::number(red), "Great=" + QString::number(green),
                                         "Fine=" + window, "Calm=" + QString::number(ui::rgb(1, 2, 3)),
                                         "Wild=" + window}));
    EXPECT_TRUE(gRatings->IsDirty());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(OptionsListsTest, WithoutRatingsTheListAndTheSampleStayAsTheyWere)
{
    showOptions([&](frmOptions& d) {
        clickTab(d, 5);
        EXPECT_EQ(d.cboDailyRatings->count(), 0);
        EXPECT_EQ(d.cboDailyRatings->currentIndex(), -1);
        EXPECT_EQ(d.RatingSampleColor(), 0xFFFFFF);
        EXPECT_EQ(d.picRatingColor->toolTip(), QStringLiteral("Click to change color..."));
        click(d.cmdOK);
    });
    EXPECT_FALSE(gRatings->IsDirty());
}

// Strings are added (several at once), edited by a double-click and
// deleted by the Delete key after the confirmation; each action refreshes
// the program's copy the editors read, and counts as a change.
TEST_F(OptionsListsTest, StringsAreAddedEditedAndDeletedAtOnce)
{
    addString(QStringLiteral("Dear Diary,"));
    addString(QStringLiteral("Yours,"));
    showOptions([&](frmOptions& d) {
        clickTab(d, 4);
        EXPECT_EQ(entries(d.lstUDS), (QStringList{"Dear Diary,", "Yours,"}));
        EXPECT_EQ(selected(d.lstUDS), QStringLiteral("Dear Diary,"));

        answerPrompt({QStringLiteral("Cheers"), QStringLiteral("P.S.")});
        click(d.cmdUDS[0]);
        EXPECT_TRUE(d.cmdApply->isEnabled());
        EXPECT_EQ(entries(d.lstUDS), (QStringList{"Dear Diary,", "Yours,", "Cheers", "P.S."}));
        EXPECT_EQ(selected(d.lstUDS), QStringLiteral("P.S."));
        EXPECT_EQ(gUDSArray, entries(d.lstUDS));

        // A double-click edits the string under the mouse.
        QString seen;
        answerPrompt({QStringLiteral("Yours truly,")}, false, &seen);
        doubleClickList(d.lstUDS, 1);
        EXPECT_EQ(seen, QStringLiteral("Yours,"));
        EXPECT_EQ(entries(d.lstUDS), (QStringList{"Dear Diary,", "Cheers", "P.S.", "Yours truly,"}));
        EXPECT_EQ(selected(d.lstUDS), QStringLiteral("Yours truly,"));

        // The Delete key asks first; No keeps the list as it was.
        QTest::mouseClick(d.lstUDS->viewport(), Qt::LeftButton, {},
                          d.lstUDS->visualItemRect(d.lstUDS->item(1)).center());
        hook_.answers = {ui::vbNo};
        QTest::keyClick(d.lstUDS, Qt::Key_Delete);
        EXPECT_EQ(entries(d.lstUDS).size(), 4);
        EXPECT_EQ(selected(d.lstUDS), QStringLiteral("Cheers"));
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
        hook_.answers = {ui::vbYes};
        QTest::keyClick(d.lstUDS, Qt::Key_Delete);
        EXPECT_EQ(entries(d.lstUDS), (QStringList{"Dear Diary,", "P.S.", "Yours truly,"}));
        EXPECT_EQ(selected(d.lstUDS), QStringLiteral("Yours truly,"));
        EXPECT_EQ(gUDSArray, entries(d.lstUDS));
        click(d.cmdCancel);
    });
    // The edit's delete, then the two Delete keys, asked first.
    ASSERT_EQ(hook_.messages.size(), 3u);
    for (const auto& message : hook_.messages) EXPECT_EQ(message.title, QStringLiteral("Confirm Delete"));
    EXPECT_EQ(stringRows(), (QStringList{"Dear Diary,", "P.S.", "Yours truly,"}));
}

// An account without strings sees an empty list, where a double-click adds
// and the Delete key does nothing; with confirmations off the Delete
// button removes the selected string at once and selects the last one.
TEST_F(OptionsListsTest, AnEmptyListAddsOnADoubleClickAndDeletesWithoutAQuestionWhenAsked)
{
    showOptions([&](frmOptions& d) {
        clickTab(d, 4);
        EXPECT_EQ(d.lstUDS->count(), 0);
        d.lstUDS->setFocus();
        QTest::keyClick(d.lstUDS, Qt::Key_Delete);
        EXPECT_TRUE(hook_.messages.empty());
        EXPECT_TRUE(hook_.modalForms == std::vector<QString>{QStringLiteral("frmOptions")});

        answerPrompt({QStringLiteral("Hello")});
        doubleClickList(d.lstUDS, -1);
        EXPECT_EQ(entries(d.lstUDS), QStringList{QStringLiteral("Hello")});

        answerPrompt({QStringLiteral("One"), QStringLiteral("Two")});
        click(d.cmdUDS[0]);
        gUserOptions->ConfirmDeletes(false);
        d.lstUDS->setCurrentRow(0);
        click(d.cmdUDS[1]);
        EXPECT_EQ(entries(d.lstUDS), (QStringList{"One", "Two"}));
        EXPECT_EQ(selected(d.lstUDS), QStringLiteral("Two"));
        EXPECT_TRUE(hook_.messages.empty());
        click(d.cmdOK);
    });
    EXPECT_EQ(stringRows(), (QStringList{"One", "Two"}));
    EXPECT_EQ(gUDSArray, (QStringList{"One", "Two"}));
}

// An edit is a delete and an add: declining the delete keeps the old
// string beside the new one.
TEST_F(OptionsListsTest, AnEditWhoseDeleteIsDeclinedKeepsBothStrings)
{
    addString(QStringLiteral("Old"));
    showOptions([&](frmOptions& d) {
        clickTab(d, 4);
        hook_.answers = {ui::vbNo};
        answerPrompt({QStringLiteral("New")});
        click(d.cmdUDS[2]);
        EXPECT_EQ(entries(d.lstUDS), (QStringList{"Old", "New"}));
        EXPECT_EQ(selected(d.lstUDS), QStringLiteral("New"));
        click(d.cmdOK);
    });
    EXPECT_EQ(stringRows(), (QStringList{"Old", "New"}));
}

// An edit that cannot be stored, however the write fails (the add refused
// after the delete went through, the files unchangeable, another copy
// writing): the delete and the add are kept or undone together, so the old
// string stays stored and listed. The box says the change was not saved and
// why, and names the recovery file that holds what was typed; no box waits
// while a transaction is open. Once the database takes writes again, the
// same edit is stored.
TEST_F(OptionsListsTest, AFailedEditKeepsTheOldStringStored)
{
    struct Case {
        const char* name;
        // None: the database takes the delete and refuses the add.
        std::optional<WriteRefusal> refusal;
    };
    std::vector<Case> cases{{"the add refused after the delete", std::nullopt}};
    for (const WriteRefusalCase& c : kWriteRefusals) cases.push_back({c.name, c.refusal});
    const QString old = QStringLiteral("Дорогой дневник,");
    const QString typed = QStringLiteral("P.S. <b>Zephyr</b>");
    const QString source = QStringLiteral("frmOptions.cmdUDS_Click");
    const QString lead = QStringLiteral("Your change to the user-defined string \"%1\" was not saved: ").arg(old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database().execute(QStringLiteral("DELETE FROM USER_DEFINED_STRINGS"));
        addString(old);
        addString(QStringLiteral("Yours,"));
        gUDSArray.clear();
        for (const QString& file : recoveryFiles::in(folder_)) QFile::remove(file);
        hook_.messages.clear();
        std::vector<bool> boxInTransaction;
        hook_.whileDialogOpen.clear();
        for (int box = 0; box < 2; ++box)
            hook_.whileDialogOpen.push_back([&] { boxInTransaction.push_back(database().inTransaction()); });
        hook_.answers = {ui::vbYes};
        const qsizetype loggedBefore = readFile(QStringLiteral("error.log")).count(QStringLiteral("Source: ") + source);
        std::optional<WriteRefused> refused;
        QStringList listed;
        showOptions([&](frmOptions& d) {
            clickTab(d, 4);
            // The prompt refuses the write once the text is typed, as a
            // full disk or another copy's write comes.
            hook_.modalScripts[QStringLiteral("frmAddRTF")] = [&](ui::Form& form) {
                auto& prompt = static_cast<frmAddRTF&>(form);
                EXPECT_EQ(prompt.rtfEdit->Text(), old);
                prompt.rtfEdit->setFocus();
                QTest::keyClick(prompt.rtfEdit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(prompt.rtfEdit, Qt::Key_Delete);
                QTest::keyClicks(prompt.rtfEdit, typed);
                if (c.refusal) {
                    refused.emplace(*c.refusal);
                    ASSERT_TRUE(refused->holds());
                } else {
                    database().execute(QStringLiteral("CREATE TRIGGER refuse_string BEFORE INSERT ON "
                                                      "USER_DEFINED_STRINGS BEGIN SELECT RAISE(ABORT, "
                                                      "'database or disk is full'); END"));
                }
                click(prompt.cmdEdit[0]);
            };
            doubleClickList(d.lstUDS, 0);
            refused.reset();
            listed = entries(d.lstUDS);
            click(d.cmdOK);
        });
        database().execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse_string"));

        EXPECT_EQ(stringRows(), (QStringList{old, QStringLiteral("Yours,")}));
        EXPECT_EQ(listed, (QStringList{old, QStringLiteral("Yours,")}));
        EXPECT_EQ(gUDSArray, listed);

        ASSERT_EQ(hook_.messages.size(), 2u);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Confirm Delete"));
        EXPECT_EQ(boxInTransaction, (std::vector<bool>{false, false}));
        const QString box = hook_.messages[1].prompt;
        const QString log = readFile(QStringLiteral("error.log"));
        EXPECT_EQ(log.count(QStringLiteral("Source: ") + source), loggedBefore + 1) << log.toStdString();
        if (c.refusal == WriteRefusal::AnotherCopyWrites) {
            EXPECT_TRUE(box.contains(lead + clsErrors::BusyMessage())) << box.toStdString();
            EXPECT_EQ(hook_.messages[1].title, clsErrors::BusyTitle());
        } else {
            const QString reason = lastLoggedReason(log, source);
            ASSERT_FALSE(reason.trimmed().isEmpty()) << log.toStdString();
            if (!c.refusal) {
                EXPECT_TRUE(reason.contains(QStringLiteral("database or disk is full"))) << reason.toStdString();
            }
            EXPECT_TRUE(box.contains(lead + reason)) << box.toStdString();
            EXPECT_TRUE(hook_.messages[1].style & ui::vbCritical);
        }
        // What was typed is in the recovery file the box names.
        const QStringList files = recoveryFiles::in(folder_);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(box.contains(QDir::toNativeSeparators(files.front()))) << box.toStdString();
        EXPECT_TRUE(recoveryFiles::textIn(folder_).contains(typed)) << recoveryFiles::textIn(folder_).toStdString();
    }

    // The database takes writes again: the same edit replaces the string.
    hook_.answers = {ui::vbYes};
    showOptions([&](frmOptions& d) {
        clickTab(d, 4);
        answerPrompt({typed});
        doubleClickList(d.lstUDS, 0);
        EXPECT_EQ(entries(d.lstUDS), (QStringList{QStringLiteral("Yours,"), typed}));
        click(d.cmdOK);
    });
    EXPECT_EQ(stringRows(), (QStringList{QStringLiteral("Yours,"), typed}));
}
