#include "accounts/Passwords.h"

#include "settings/Settings.h"

#include <sodium.h>

#include <QByteArray>
#include <QList>

namespace {

bool sodiumReady()
{
    // sodium_init is thread-safe and may be called again; it fails only when the system has no
    // usable source of randomness.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The password's bytes, wiped from memory when it goes.
class SecretBytes
{
public:
    explicit SecretBytes(const QString &text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size())); }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// The stored text as libsodium reads it: a NUL-terminated string shorter than STRBYTES. A value
// with a NUL inside would be read as its first part only, so it is no hash.
std::optional<QByteArray> hashString(const QString &stored)
{
    const QByteArray bytes = stored.toUtf8();
    if (bytes.isEmpty() || bytes.size() >= qsizetype(crypto_pwhash_STRBYTES) ||
        bytes.contains('\0'))
        return std::nullopt;
    return bytes;
}

// The cost a hash asks of its check stays within what this program writes: a stored value with
// a larger memory or time cost or more lanes (a hand edit, another program's) would make every
// check of it take seconds, or memory the machine has not got, while the window waits.
bool costWithinWhatWeWrite(const QByteArray &hash)
{
    // $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash> (or $argon2i$).
    const QList<QByteArray> parts = hash.split('$');
    if (parts.size() != 6 || !parts.at(0).isEmpty())
        return false;
    if (parts.at(1) != "argon2id" && parts.at(1) != "argon2i")
        return false;
    const QList<QByteArray> costs = parts.at(3).split(',');
    if (costs.size() != 3 || !costs.at(0).startsWith("m=") || !costs.at(1).startsWith("t=") ||
        !costs.at(2).startsWith("p="))
        return false;
    bool okM = false;
    bool okT = false;
    bool okP = false;
    const qulonglong kib = costs.at(0).mid(2).toULongLong(&okM);
    const qulonglong passes = costs.at(1).mid(2).toULongLong(&okT);
    const qulonglong lanes = costs.at(2).mid(2).toULongLong(&okP);
    return okM && okT && okP && kib <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 &&
           passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE && lanes == 1;
}

} // namespace

std::optional<QString> HashPassword(const QString &password)
{
    if (password.isEmpty())
        return QString();
    if (!sodiumReady())
        return std::nullopt;
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString &stored)
{
    const std::optional<QByteArray> hash = hashString(stored);
    // needs_rehash parses the string: -1 means it is not a hash libsodium can verify.
    return hash && costWithinWhatWeWrite(*hash) && sodiumReady() &&
           crypto_pwhash_str_needs_rehash(hash->constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool VerifyPassword(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (typed.isEmpty())
        return false;
    const std::optional<QByteArray> hash = hashString(stored);
    if (!hash || !costWithinWhatWeWrite(*hash) || !sodiumReady())
        return false;
    const SecretBytes secret(typed);
    return crypto_pwhash_str_verify(hash->constData(), secret.data(), secret.size()) == 0;
}

bool CheckUserPassword(const Settings &settings, const QString &user, const QString &typed)
{
    const std::optional<QString> stored = settings.GetPassword(user);
    return stored && VerifyPassword(*stored, typed);
}

bool SetUserPassword(Settings &settings, const QString &user, const QString &password)
{
    const std::optional<QString> hash = HashPassword(password);
    return hash && settings.SetPassword(user, *hash);
}
