// Measures, side by side in one run: one bare crypto_pwhash_str_verify call (the floor), the
// program's VerifyPassword on the same hash, and CheckUserPassword, which also reads the hash
// from the settings store. Samples alternate so that all see the same machine. Prints the
// medians and their ratios to the floor.
//
//   bench_passwords [samples]
#include "Bench.h"
#include "accounts/Passwords.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>

#include <sodium.h>

#include <algorithm>
#include <cstdio>

using Bench::Median;
using Bench::Milliseconds;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 21;
    if (sodium_init() < 0)
        return 1;

    Bench::Store bench;
    if (!bench.open())
        return 1;
    Settings settings(bench.store);
    const QString password = QStringLiteral("correct horse battery staple");
    const QString user = QStringLiteral("alice");
    if (!SetUserPassword(settings, user, password))
        return 1;
    const QString stored = settings.GetPassword(user).value();
    const QByteArray hash = stored.toLatin1();
    const QByteArray typed = password.toUtf8();

    int wrong = 0;
    // The first round is not counted: the first Argon2 run pays for the first touch of its memory.
    const auto times = Bench::AlternatedRounds(
        samples,
        {[&] {
             return Milliseconds([&] {
                 wrong += crypto_pwhash_str_verify(hash.constData(), typed.constData(),
                                                   size_t(typed.size())) != 0;
             });
         },
         [&] { return Milliseconds([&] { wrong += !VerifyPassword(stored, password); }); },
         [&] {
             return Milliseconds([&] { wrong += !CheckUserPassword(settings, user, password); });
         }});
    const double f = Median(times[0]);
    const double v = Median(times[1]);
    const double c = Median(times[2]);
    std::printf("%d samples each, medians%s\n", samples, wrong ? " (SOME CHECKS FAILED)" : "");
    std::printf("bare crypto_pwhash_str_verify (floor)   %8.2f ms   1.00x\n", f);
    std::printf("VerifyPassword                          %8.2f ms   %.3fx\n", v, v / f);
    std::printf("CheckUserPassword (store read + verify) %8.2f ms   %.3fx\n", c, c / f);
    return wrong ? 1 : 0;
}
