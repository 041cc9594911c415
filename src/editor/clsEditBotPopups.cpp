#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/os/TextCut.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/RichTextBox.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Captions longer than this are cut in the popup; the item still carries the
// whole string.
constexpr int kLongestCaption = 40;

constexpr int kFirstDateID = 5000;
constexpr int kCustomizeID = 6000;
constexpr int kFirstStringID = 6001;
constexpr int kTemplateIDBase = 7000;

enum class Named { GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime };

// A moment in one of the named date and time forms of the user's locale.
QString named(const QDateTime& moment, Named form)
{
    const QLocale locale;
    switch (form) {
    case Named::GeneralDate:
        // The present moment always has both a date and a time of day.
        return os::shortDate(moment.date()) + QLatin1Char(' ') + locale.toString(moment.time(), os::longTimeFormat());
    case Named::LongDate: return os::longDate(moment.date());
    case Named::MediumDate: return locale.toString(moment.date(), QStringLiteral("dd-MMM-yy"));
    case Named::ShortDate: return os::shortDate(moment.date());
    case Named::LongTime: return locale.toString(moment.time(), os::longTimeFormat());
    case Named::MediumTime: return locale.toString(moment.time(), QStringLiteral("hh:mm AP"));
    case Named::ShortTime: return locale.toString(moment.time(), QStringLiteral("HH:mm"));
    }
    return {};
}

struct DateItem {
    Named first;
    std::optional<Named> second;
    bool beginsGroup;
};

// The date items in popup order: the date and time forms alone, then every
// date form with each time form.
const DateItem kDateItems[] = {
    {Named::GeneralDate, {}, false},
    {Named::LongDate, {}, false},
    {Named::MediumDate, {}, false},
    {Named::ShortDate, {}, false},
    {Named::LongTime, {}, true},
    {Named::MediumTime, {}, false},
    {Named::ShortTime, {}, false},
    {Named::GeneralDate, Named::LongTime, true},
    {Named::LongDate, Named::LongTime, false},
    {Named::MediumDate, Named::LongTime, false},
    {Named::ShortDate, Named::LongTime, false},
    {Named::GeneralDate, Named::MediumTime, true},
    {Named::LongDate, Named::MediumTime, false},
    {Named::MediumDate, Named::MediumTime, false},
    {Named::ShortDate, Named::MediumTime, false},
    {Named::GeneralDate, Named::ShortTime, true},
    {Named::LongDate, Named::ShortTime, false},
    {Named::MediumDate, Named::ShortTime, false},
    {Named::ShortDate, Named::ShortTime, false},
};

} // namespace

void clsEditBot::FillRunTimePopup(ui::CommandBarBand& band, const QString& upperName)
{
    if (upperName == QLatin1String("POPUPINSERTDATES")) {
        Step("abEdit_BandOpen", [&] { band.RemoveAllTools(); });
        // Every caption shows the moment the popup opened.
        const QDateTime now = os::Clock::now();
        int index = 0;
        for (const DateItem& item : kDateItems) {
            Step("abEdit_BandOpen", [&] {
                ui::CommandBarTool* tool =
                    band.AddTool(kFirstDateID + index, QStringLiteral("mnuDateVar") + QString::number(index));
                QString caption = named(now, item.first);
                if (item.second) caption += QLatin1Char(' ') + named(now, *item.second);
                tool->SetCaption(caption);
                tool->SetBeginGroup(item.beginsGroup);
            });
            ++index;
        }
    } else if (upperName == QLatin1String("POPUPUDS")) {
        Step("abEdit_BandOpen", [&] { band.RemoveAllTools(); });
        Step("abEdit_BandOpen", [&] {
            ui::CommandBarTool* tool = band.AddTool(kCustomizeID, QStringLiteral("mnuCustomizeUDS"));
            tool->SetCaption(QStringLiteral("&Customize User-Defined Strings..."));
            tool->SetBeginGroup(false);
        });
        const QStringList strings = gUDSArray;
        for (int index = 0; index < strings.size(); ++index) {
            Step("abEdit_BandOpen", [&] {
                const QString& text = strings.at(index);
                ui::CommandBarTool* tool =
                    band.AddTool(kFirstStringID + index, QStringLiteral("mnuUDS") + QString::number(index));
                // A separator after the customise item and after every third string.
                tool->SetBeginGroup(index % 3 == 0);
                tool->SetCaption(text.size() <= kLongestCaption
                                     ? text
                                     : os::cutToLength(text, kLongestCaption) + QStringLiteral("..."));
                tool->SetTagText(text);
            });
        }
    } else if (upperName == QLatin1String("POPUPTEMPLATES")) {
        Step("abEdit_BandOpen", [&] { band.RemoveAllTools(); });
        if (!gTemplateCaptions) return;
        const QStringList captions = *gTemplateCaptions;
        // Entry 0 of the caption list is always empty.
        for (int index = 1; index < captions.size(); ++index) {
            Step("abEdit_BandOpen", [&] {
                ui::CommandBarTool* tool =
                    band.AddTool(kTemplateIDBase + index, QStringLiteral("mnuTemplate") + QString::number(index));
                tool->SetCaption(captions.at(index));
                tool->SetTagText(captions.at(index));
                tool->SetBeginGroup(false);
            });
        }
    }
}

void clsEditBot::RunPopupItem(const QString& key, ui::CommandBarTool* tool)
{
    if (!tool) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    if (key.left(10) == QLatin1String("mnuDateVar")) {
        // The date as the popup showed it when it opened.
        Box().SetSelText(tool->Caption());
    } else if (key.left(6) == QLatin1String("mnuUDS")) {
        // The whole string, also when the caption was cut.
        Box().SetSelText(tool->TagText());
    } else if (key.left(11) == QLatin1String("mnuTemplate")) {
        OpenTemplate(tool->Caption());
    }
}
