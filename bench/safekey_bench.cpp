// Opening the safe's key at log-in (the key drawn from the password, then
// the wrap opened) against one check of the password's stored hash at the
// same limits. Build in Release.
//   bench_safekey [runs]
#include "BenchEntry.h"
#include "accounts/AccountSecret.h"
#include "accounts/SafeKey.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sodium.h>
#include <stdexcept>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    if (sodium_init() < 0) return 1;

    QTemporaryDir folder;
    db::Database database;
    database.open(folder.filePath(QStringLiteral("bench.dat")), QStringLiteral("bench key"),
                  db::Database::OpenMode::CreateIfMissing);
    const QString password = QStringLiteral("correct horse battery staple");
    constexpr qint32 kUser = 1;
    SafeKey::Create(database, kUser, password, QString());
    SafeKey::Wipe();
    const QByteArray hash = AccountSecret::Hash(password).toLatin1();
    const QByteArray typed = password.toUtf8();

    // One of each first, so that neither pays for a cold start.
    if (!SafeKey::Open(database, kUser, SafeKey::Secret::Password, password)) throw std::runtime_error("no key");
    if (crypto_pwhash_str_verify(hash.constData(), typed.constData(), typed.size()) != 0)
        throw std::runtime_error("no match");

    // Taken in turns, so that a busy machine weighs on both alike.
    std::vector<double> verifies, opens, ratios;
    for (int i = 0; i < runs; ++i) {
        const double v = bench::medianMs(1, [&] {
            if (crypto_pwhash_str_verify(hash.constData(), typed.constData(), typed.size()) != 0)
                throw std::runtime_error("no match");
        });
        const double o = bench::medianMs(1, [&] {
            if (!SafeKey::Open(database, kUser, SafeKey::Secret::Password, password))
                throw std::runtime_error("no key");
        });
        verifies.push_back(v);
        opens.push_back(o);
        ratios.push_back(o / v);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double verify = median(verifies);
    const double open = median(opens);
    const double ratio = median(ratios);
    const SafeKey::Limits limits = SafeKey::DefaultLimits();
    std::printf("limits: ops %llu, memory %zu bytes; %d runs, medians\n", limits.ops, limits.mem, runs);
    std::printf("crypto_pwhash_str_verify   %8.2f ms\n", verify);
    std::printf("SafeKey::Open (unlock)     %8.2f ms\n", open);
    std::printf("median of the paired ratios %.3f (target <= 1.2)\n", ratio);
    SafeKey::Wipe();
    return ratio <= 1.2 ? 0 : 2;
}
