#pragma once

#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "editor/clsEditBot.h"
#include "editor/clsTextStyles.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/RichTextBox.h"
#include "support/BarButtons.h"
#include "support/ServicesFixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <memory>

// A biography-like editor: a rich text box and the shipped biography bar in
// one window, bound to a controller as a host binds it, with the account's
// style "Normal" (10-point Arial, black, left).
class EditBotFixture : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        layOut();
        gUserOptions->UserID(7);
        gUserOptions->DefaultBackColor(0xE0F0FF);
        gTextStyles = std::make_shared<clsTextStyles>();
        addStyle(QStringLiteral("Normal"), QStringLiteral("Arial"), 10);
        window = std::make_unique<QWidget>();
        window->resize(1600, 600);
        bar = new ui::CommandBar(window.get());
        bar->LoadLayout(QStringLiteral(QUILLORY_SOURCE_DIR "/dist/Bin/Default/bio.tb"));
        bar->setGeometry(0, 0, 1600, 120);
        box = new ui::RichTextBox(window.get());
        box->setGeometry(0, 130, 1000, 400);
        window->show();
        bot = std::make_unique<clsEditBot>();
        bind();
    }

    void TearDown() override
    {
        bot.reset();
        window.reset();
        gTextStyles.reset();
        ServicesFixture::TearDown();
    }

    // The biography's order: the box, then the bar and the set-up.
    virtual void bind()
    {
        bot->rtfEdit(box);
        bot->abEdit(bar);
        bot->MyInitialize();
    }

    std::shared_ptr<clsTextStyle> addStyle(const QString& name, const QString& font, int size)
    {
        return gTextStyles->Add(false, 0, false, false, false, false, 0, static_cast<qint16>(size), font, 0, name, 0,
                                false, name);
    }

    ui::CommandBarTool* tool(const char* name) const { return bar->Tool(QString::fromLatin1(name)); }

    // The tool bar button that shows a tool, if any.
    QToolButton* button(const QString& name) const { return barButton(bar, name); }

    // Clicks a tool with the mouse: its tool bar button, or else its item in
    // the first popup band that lists it.
    void click(const QString& name)
    {
        if (QToolButton* shown = button(name)) {
            QTest::mouseClick(shown, Qt::LeftButton);
            return;
        }
        for (int i = 1; i <= bar->BandCount(); ++i) {
            ui::CommandBarBand* band = bar->Band(i);
            if (band->BandKind() != ui::CommandBarBand::Kind::Popup) continue;
            bool lists = false;
            for (const auto& place : band->Places()) lists = lists || place.tool == name;
            if (!lists) continue;
            clickInPopup(band->Name(), name);
            return;
        }
        ADD_FAILURE() << "no place shows " << name.toStdString();
    }

    // Opens a popup band and clicks one of its items.
    void clickInPopup(const QString& bandName, const QString& name)
    {
        bar->Band(bandName)->PopupMenu(-1, -1);
        QMenu* menu = bar->ActivePopup();
        ASSERT_NE(menu, nullptr);
        if (clickPopupItem(menu, name)) return;
        ADD_FAILURE() << bandName.toStdString() << " lists no " << name.toStdString();
    }

    // Selects text of the box as a user would, by offsets.
    void select(int start, int length)
    {
        box->SetSelStart(start);
        box->SetSelLength(length);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto& m : hook_.messages) texts << m.title + QStringLiteral(": ") + m.prompt;
        return texts;
    }

    std::unique_ptr<QWidget> window;
    ui::CommandBar* bar = nullptr;
    ui::RichTextBox* box = nullptr;
    std::unique_ptr<clsEditBot> bot;
};
