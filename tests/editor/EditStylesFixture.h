#pragma once

#include "accounts/clsNewAccount.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "editor/clsFillDropDowns.h"
#include "editor/clsTextStyles.h"
#include "editor/frmEditStyles.h"
#include "editor/modFonts.h"
#include "platform/db/Database.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarCombo.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"
#include "support/BarButtons.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

// An account with the shipped styles (Normal, Heading, Subheading, Title,
// Quote, Emphasis, Bullet, Typewriter), its tool-bar folder and a known font
// list. The style editor is opened as the options dialog opens it; the
// user's part runs while it is shown and acts with real clicks.
class EditStylesFixture : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        modFonts::gFontList = QStringList{QStringLiteral("Arial"), QStringLiteral("Courier New"),
                                          QStringLiteral("Georgia"), QStringLiteral("Times New Roman")};
        Account account;
        account.userName = QStringLiteral("kim");
        user = addAccount(account);
        clsNewAccount().CreateBinDir(static_cast<qint32>(user));
        gUserOptions->UserID(user);
        gUserOptions->ConfirmDeletes(true);
        db().execute(QStringLiteral("INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, "
                                    "FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, FontBullet, "
                                    "SelIndent, Protected) "
                                    "SELECT ?, StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, "
                                    "FontUnderline, FontStrike, FontAlign, FontBullet, SelIndent, Protected "
                                    "FROM TEXT_STYLES WHERE UserID = 999 ORDER BY EntryID"),
                     {user});
        reload();
    }

    void TearDown() override
    {
        AccountFixture::TearDown();
        gTextStyles.reset();
        modFonts::gFontList.reset();
    }

    static db::Database& db() { return *gDBC->Database(); }

    static void reload()
    {
        clsFillDropDowns().GetTextStyles();
        gTextStyles->SetChangedIs(false);
    }

    // Opens the editor; `work` is what the user does while it is shown.
    void open(const std::function<void(frmEditStyles&)>& work)
    {
        bool ran = false;
        hook_.modalScripts[QStringLiteral("frmEditStyles")] = [&](ui::Form& form) {
            ran = true;
            work(static_cast<frmEditStyles&>(form));
        };
        ui::defaultInstance<frmEditStyles>().Show(ui::vbModal);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ran);
    }

    static QStringList listed(const frmEditStyles& d)
    {
        QStringList names;
        for (int i = 0; i < d.lstStyles->count(); ++i) names << d.lstStyles->item(i)->text();
        return names;
    }

    static QStringList collection()
    {
        QStringList names;
        for (const auto& style : *gTextStyles) names << style->StyleName;
        return names;
    }

    // Clicks a style's entry in the list with the mouse.
    static void select(frmEditStyles& d, const QString& name)
    {
        const auto found = d.lstStyles->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        d.lstStyles->scrollToItem(found.first());
        QTest::mouseClick(d.lstStyles->viewport(), Qt::LeftButton, {},
                          d.lstStyles->visualItemRect(found.first()).center());
        ASSERT_EQ(d.lstStyles->currentItem(), found.first());
    }

    static void clickNew(frmEditStyles& d) { QTest::mouseClick(d.cmdEdit[0], Qt::LeftButton); }
    static void clickDelete(frmEditStyles& d) { QTest::mouseClick(d.cmdEdit[1], Qt::LeftButton); }
    static void clickOK(frmEditStyles& d) { QTest::mouseClick(d.cmdAction, Qt::LeftButton); }

    // New with the typed answers, one per input box shown (none: cancelled).
    void addNew(frmEditStyles& d, std::initializer_list<std::optional<QString>> answers)
    {
        for (const auto& answer : answers) hook_.inputAnswers.push_back(answer);
        clickNew(d);
    }

    // Clicks a tool of the sample's bar: its button, else its popup item.
    static void clickTool(frmEditStyles& d, const QString& name)
    {
        if (QToolButton* shown = barButton(d.abEdit, name)) {
            QTest::mouseClick(shown, Qt::LeftButton);
            return;
        }
        for (int i = 1; i <= d.abEdit->BandCount(); ++i) {
            ui::CommandBarBand* band = d.abEdit->Band(i);
            if (band->BandKind() != ui::CommandBarBand::Kind::Popup) continue;
            bool lists = false;
            for (const auto& place : band->Places()) lists = lists || place.tool == name;
            if (!lists) continue;
            band->PopupMenu(-1, -1);
            ASSERT_TRUE(clickPopupItem(d.abEdit->ActivePopup(), name)) << name.toStdString();
            return;
        }
        ADD_FAILURE() << "no place shows " << name.toStdString();
    }

    // Drops a combo tool's list down and picks an entry with the keyboard.
    static void pick(frmEditStyles& d, const QString& name, const QString& entry)
    {
        // Combo boxes of the layout's first build wait for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* shown = d.abEdit->toolBar(QStringLiteral("tbFormat"))->findChild<ui::CommandBarComboBox*>(name);
        ASSERT_NE(shown, nullptr) << name.toStdString();
        ASSERT_TRUE(pickComboEntry(shown, entry)) << entry.toStdString();
    }

    static bool checked(frmEditStyles& d, const char* tool)
    {
        return d.abEdit->Tool(QString::fromLatin1(tool))->Checked();
    }

    // One field of the account's row of that name; "<none>" without one.
    QString field(const QString& name, const QString& column) const
    {
        const db::Value v = db().scalar(QStringLiteral("SELECT %1 FROM TEXT_STYLES WHERE UserID = ? AND StyleName = ?")
                                            .arg(column),
                                        {user, name});
        return v.isNull() ? QStringLiteral("<none>") : v.asText();
    }

    long rowsNamed(const QString& name) const
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TEXT_STYLES WHERE UserID = ? AND StyleName = ?"),
                    {user, name})
            .toLong();
    }

    long rowCount() const
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM TEXT_STYLES WHERE UserID = ?"), {user}).toLong();
    }

    // Every row of the account, as text: to see that nothing was written.
    QStringList allRows() const
    {
        QStringList rows;
        auto rs = db().openRecordset(QStringLiteral("SELECT * FROM TEXT_STYLES WHERE UserID = ? ORDER BY EntryID"),
                                     db::RecordsetKind::Snapshot, {user});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->FieldCount(); ++i) fields << rs->Fields(i).asText();
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Overwrites a field of a row behind the editor's back, so that a later
    // write of that style shows.
    void tamper(const QString& name, const QString& column, const db::Value& value)
    {
        db().execute(QStringLiteral("UPDATE TEXT_STYLES SET %1 = ? WHERE UserID = ? AND StyleName = ?").arg(column),
                     {value, user, name});
    }

    QStringList messageTitles() const
    {
        QStringList titles;
        for (const auto& m : hook_.messages) titles << m.title;
        return titles;
    }

    long user = 0;
};
