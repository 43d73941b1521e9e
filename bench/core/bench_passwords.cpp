// Measures, side by side in one run: one bare crypto_pwhash_str_verify call (the floor), the
// program's VerifyPassword on the same hash, and CheckUserPassword, which also reads the hash
// from the settings store. Samples alternate so that both see the same machine. Prints the
// medians and their ratios to the floor.
//
//   bench_passwords [samples]
#include "accounts/Passwords.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double milliseconds(const std::function<void()> &step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 21;
    if (sodium_init() < 0)
        return 1;

    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    SettingsStore store;
    if (store.open(dir.path() + QStringLiteral("/settings.sqlite")) ==
        SettingsStore::OpenResult::Failed)
        return 1;
    Settings settings(store);
    const QString password = QStringLiteral("correct horse battery staple");
    const QString user = QStringLiteral("alice");
    if (!SetUserPassword(settings, user, password))
        return 1;
    const QString stored = settings.GetPassword(user).value();
    const QByteArray hash = stored.toLatin1();
    const QByteArray typed = password.toUtf8();

    std::vector<double> floor, verify, check;
    int wrong = 0;
    // One of each first, unmeasured: the first Argon2 run pays for the first touch of its memory.
    wrong +=
        crypto_pwhash_str_verify(hash.constData(), typed.constData(), size_t(typed.size())) != 0;
    for (int i = 0; i < samples; ++i) {
        floor.push_back(milliseconds([&] {
            wrong += crypto_pwhash_str_verify(hash.constData(), typed.constData(),
                                              size_t(typed.size())) != 0;
        }));
        verify.push_back(milliseconds([&] { wrong += !VerifyPassword(stored, password); }));
        check.push_back(
            milliseconds([&] { wrong += !CheckUserPassword(settings, user, password); }));
    }
    const double f = median(floor);
    const double v = median(verify);
    const double c = median(check);
    std::printf("%d samples each, medians%s\n", samples, wrong ? " (SOME CHECKS FAILED)" : "");
    std::printf("bare crypto_pwhash_str_verify (floor)   %8.2f ms   1.00x\n", f);
    std::printf("VerifyPassword                          %8.2f ms   %.3fx\n", v, v / f);
    std::printf("CheckUserPassword (store read + verify) %8.2f ms   %.3fx\n", c, c / f);
    return wrong ? 1 : 0;
}
