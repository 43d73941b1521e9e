#include "platform/ProbeClient.h"

#include "base/IspName.h"

#include <dlfcn.h>

#include <cstdlib>

DialProbeLibrary::DialProbeLibrary(QString fileName) : m_fileName(std::move(fileName)) {}

// The library is never unloaded: it keeps the connection it last found for the hang-up, and
// unloading it would strand that (and a later probe client would find it forgotten).
DialProbeLibrary::~DialProbeLibrary() = default;

// dlopen itself rather than QLibrary: given a path, QLibrary tries other names in its place
// when the file is missing (with a "lib" prefix, a ".so" suffix, CPU subfolders such as
// haswell/), so its error then names a file that was never asked for, wrapped in a sentence of
// its own that Qt's catalogue translates; one file, under the name given, is what is loaded and
// what the person is told to restore.
bool DialProbeLibrary::bind()
{
    if (m_isConnected && m_close)
        return true;
    // A library without its exports is let go, so that a repaired file is read afresh.
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
    m_handle = dlopen(m_fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_loadError = QStringLiteral("Couldn't load the connection probe %1: %2. Connections are "
                                     "not detected; reinstall Quorvel to restore it.")
                          .arg(m_fileName, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    m_isConnected = reinterpret_cast<IsConnectedFn>(dlsym(m_handle, "IsConnectedToInternet"));
    m_close = reinterpret_cast<CloseFn>(dlsym(m_handle, "CloseInternetConnection"));
    if (!m_isConnected || !m_close) {
        m_loadError = QStringLiteral("The connection probe %1 lacks IsConnectedToInternet or "
                                     "CloseInternetConnection; reinstall Quorvel to restore it.")
                          .arg(m_fileName);
        m_isConnected = nullptr;
        m_close = nullptr;
        m_byteCounts = nullptr;
        return false;
    }
    m_byteCounts = reinterpret_cast<ByteCountsFn>(dlsym(m_handle, "GetConnectionByteCounts"));
    m_loadError.clear();
    return true;
}

bool DialProbeLibrary::IsConnectedToInternet(QString &entryName, QString &ipAddress)
{
    if (!bind())
        return false;
    // The library reallocates both texts with realloc; they start empty and are ours to free.
    char *entry = nullptr;
    char *address = nullptr;
    const int found = m_isConnected(&entry, &address);
    if (found != 0) {
        // Bytes that are not UTF-8 stay told apart (two such names are two ISPs).
        entryName = IspNameFromBytes(entry ? QByteArray(entry) : QByteArray());
        ipAddress = QString::fromUtf8(address ? address : "");
    }
    std::free(entry);
    std::free(address);
    return found != 0;
}

int DialProbeLibrary::CloseInternetConnection()
{
    if (!bind())
        return 0;
    return m_close() != 0 ? 1 : 0;
}

std::optional<ProbeClient::LinkBytes> DialProbeLibrary::ByteCounts()
{
    if (!bind() || !m_byteCounts)
        return std::nullopt;
    quint64 received = 0;
    quint64 sent = 0;
    if (m_byteCounts(&received, &sent) == 0)
        return std::nullopt;
    return LinkBytes{received, sent};
}
