#include "editor/frmRTF.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "platform/ui/RichTextBox.h"

#include <functional>

namespace {

// Runs one step of the set-up; a step that fails is skipped.
void attempt(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        // The box keeps what it had for this step.
    }
}

} // namespace

frmRTF::frmRTF() : ui::Form(QStringLiteral("frmRTF"))
{
    rtfUse = new ui::RichTextBox(this);
    rtfUse->setObjectName(QStringLiteral("rtfUse"));
}

void frmRTF::Form_Load()
{
    // Starts in the account's style "Normal" on the account's back colour.
    std::shared_ptr<clsTextStyle> normal;
    attempt([&] {
        if (!gTextStyles) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
        normal = gTextStyles->Item(QStringLiteral("Normal"));
    });
    const auto withNormal = [&normal](const std::function<void(const clsTextStyle&)>& apply) {
        attempt([&] {
            if (!normal) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
            apply(*normal);
        });
    };
    withNormal([this](const clsTextStyle& s) {
        QFont font = rtfUse->Font();
        font.setFamily(s.FontName);
        rtfUse->SetFont(font);
    });
    withNormal([this](const clsTextStyle& s) {
        if (s.FontSize <= 0) throw NumberedError(380, QStringLiteral("Invalid property value"));
        QFont font = rtfUse->Font();
        font.setPointSizeF(s.FontSize);
        rtfUse->SetFont(font);
    });
    withNormal([this](const clsTextStyle& s) { rtfUse->SetSelFontName(s.FontName); });
    withNormal([this](const clsTextStyle& s) {
        if (s.FontSize <= 0) throw NumberedError(380, QStringLiteral("Invalid property value"));
        rtfUse->SetSelFontSize(s.FontSize);
    });
    withNormal([this](const clsTextStyle& s) { rtfUse->SetSelColor(s.FontColor); });
    withNormal([this](const clsTextStyle& s) { rtfUse->SetSelBold(s.FontBold); });
    withNormal([this](const clsTextStyle& s) { rtfUse->SetSelItalic(s.FontItalics); });
    withNormal([this](const clsTextStyle& s) { rtfUse->SetSelUnderline(s.FontUnderline); });
    withNormal([this](const clsTextStyle& s) { rtfUse->SetSelStrikeThru(s.FontStrike); });
    withNormal([this](const clsTextStyle& s) { rtfUse->SetSelBullet(s.FontBullet); });
    attempt([this] {
        if (!gUserOptions) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
        rtfUse->SetBackColor(static_cast<qint32>(gUserOptions->DefaultBackColor()));
    });
    withNormal([this](const clsTextStyle& s) { rtfUse->SetSelAlignment(s.FontAlign); });
}
