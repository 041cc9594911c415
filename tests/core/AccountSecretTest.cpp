/*
 * Checks how account secrets are hashed and verified: a hash is salted, hides its text and accepts
 * that text alone, case included.
 */
#include "accounts/AccountSecret.h"

#include <gtest/gtest.h>

TEST(AccountSecret, HashesVerifyOnlyTheirOwnSecret)
{
    const QString stored = AccountSecret::Hash(QStringLiteral("Correct horse"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Correct horse")));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(stored, AccountSecret::Hash(QStringLiteral("Correct horse")));  // salted
    EXPECT_TRUE(AccountSecret::Verify(stored, QStringLiteral("Correct horse")));
    EXPECT_FALSE(AccountSecret::Verify(stored, QStringLiteral("correct horse")));
    EXPECT_FALSE(AccountSecret::Verify(stored, QString()));
    EXPECT_TRUE(AccountSecret::IsSet(stored));

    EXPECT_EQ(AccountSecret::Hash(QString()), "");
    // An empty stored value means that no secret is set: only the empty secret matches it, and
    // IsSet is false.
    EXPECT_TRUE(AccountSecret::Verify(QString(), QString()));
    EXPECT_FALSE(AccountSecret::Verify(QString(), QStringLiteral("anything")));
    EXPECT_FALSE(AccountSecret::IsSet(QString()));

    const QString unicode = AccountSecret::Hash(QStringLiteral("gr\u00fc\u00dfe \u263a"));
    EXPECT_TRUE(AccountSecret::Verify(unicode, QStringLiteral("gr\u00fc\u00dfe \u263a")));
    // Stored text that is no hash fails even against itself, so there is no fallback to comparing
    // plain text.
    EXPECT_FALSE(AccountSecret::Verify(QStringLiteral("not a hash"), QStringLiteral("not a hash")));
}
