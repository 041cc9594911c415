/*
 * Checks three small platform helpers against fixed values: dates written as text and read back,
 * text turned into code page bytes and back, and registry values written and looked up. The tests
 * share no state, and the registry one keeps its values in a temporary folder.
 */
#include "platform/os/AnsiText.h"
#include "platform/os/DateText.h"
#include "platform/os/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DateText, GeneralDateLeavesOutMidnightAndTheZeroDate)
{
    EXPECT_EQ(os::generalDate(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), "1/2/2026");
    EXPECT_EQ(os::generalDate(QDateTime(QDate(2026, 1, 2), QTime(23, 4, 5))), "1/2/2026 11:04:05 PM");
    EXPECT_EQ(os::generalDate(QDateTime(os::zeroDate(), QTime(9, 30, 0))), "9:30:00 AM");
    EXPECT_EQ(os::generalDate(QDateTime()), "");
}

TEST(DateText, ReadsEveryFormItWrites)
{
    const QDateTime values[] = {QDateTime(QDate(2026, 1, 2), QTime(0, 0)),
                                QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
                                QDateTime(os::zeroDate(), QTime(9, 30, 0))};
    // Parts left out of a text must come back as defaults: "1/2/2026" reads as midnight, "9:30:00
    // AM" as that time on the zero date.
    for (const QDateTime& v : values) {
        EXPECT_EQ(os::parseDateText(os::generalDate(v)), v) << os::generalDate(v).toStdString();
        EXPECT_EQ(os::parseDateText(os::isoText(v)), v);
    }
    // Shaped like a stored date, but February has no 30th, so the reading is empty rather than
    // moved into March.
    EXPECT_FALSE(os::parseDateText(QStringLiteral("2026-02-30")).has_value());
    EXPECT_FALSE(os::parseDateText(QStringLiteral("soon")).has_value());
    EXPECT_FALSE(os::parseDateText(QString()).has_value());
}

TEST(AnsiText, RoundTripsTheCodePage)
{
    const QString text = QStringLiteral("Caf\u00e9 \u20ac5 \u201cquoted\u201d \u2014 ok");
    const QByteArray bytes = os::toAnsi(text);
    // The literal is split after \x80 because a hex escape takes every hex digit that follows, so
    // the 5 would join it.
    EXPECT_EQ(bytes, QByteArray("Caf\xe9 \x80" "5 \x93quoted\x94 \x97 ok"));
    EXPECT_EQ(os::fromAnsi(bytes), text);
    // A character the code page lacks becomes "?", so such text doesn't survive the round trip.
    EXPECT_EQ(os::toAnsi(QStringLiteral("\u4e2d")), QByteArray("?"));
}

TEST(Registry, ValuesAreKeptPerRootKeyAndName)
{
    // Declared before the registry so that it is destroyed after it, folder and file together.
    QTemporaryDir dir;
    os::Registry registry(dir.path() + QStringLiteral("/registry.ini"));
    using Root = os::Registry::Root;
    registry.setValue(Root::CurrentUser, QStringLiteral("AppEvents\\Schemes\\Apps\\.Default\\MenuPopup\\.Current"),
                      QString(), QStringLiteral("/sounds/popup.wav"));
    EXPECT_EQ(registry.value(Root::CurrentUser, QStringLiteral("AppEvents\\Schemes\\Apps\\.Default\\MenuPopup\\.Current"),
                             QString()),
              QVariant(QStringLiteral("/sounds/popup.wav")));
    EXPECT_FALSE(registry.value(Root::LocalMachine,
                                QStringLiteral("AppEvents\\Schemes\\Apps\\.Default\\MenuPopup\\.Current"), QString())
                     .has_value());
    EXPECT_FALSE(registry.value(Root::CurrentUser, QStringLiteral("AppEvents"), QStringLiteral("x")).has_value());
}
