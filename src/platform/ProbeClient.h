#pragma once

#include <QString>

#include <optional>

// The connection probe as the engine sees it.
class ProbeClient
{
public:
    virtual ~ProbeClient() = default;
    // True when a dial-up or metered connection with an IPv4 address is up; entryName and
    // ipAddress are replaced only then.
    virtual bool IsConnectedToInternet(QString &entryName, QString &ipAddress) = 0;
    // 0: nothing to hang up, or the hang-up was accepted; 1: the system refused it.
    virtual int CloseInternetConnection() = 0;
    // Why no connection can be seen at all (the probe cannot work), or "" while it works.
    virtual QString unavailableReason() const { return QString(); }

    struct LinkBytes
    {
        quint64 received = 0;
        quint64 sent = 0;
    };
    // The bytes the connection last found has moved since it came up; nullopt when the probe
    // cannot say (an older library without the export, or no counts readable).
    virtual std::optional<LinkBytes> ByteCounts() { return std::nullopt; }
};

// The probe library, bound by name at first use. A library or export that cannot be loaded
// makes every probe read as no connection and every hang-up as nothing to do; binding is tried
// again at the next call, so a library installed or repaired later is picked up. The byte
// counts' export is optional: a library without it (an older one) still probes and hangs up.
class DialProbeLibrary : public ProbeClient
{
public:
    // fileName: a path, or a bare library name searched the way dlopen searches.
    explicit DialProbeLibrary(QString fileName = QStringLiteral("libdialprobe.so.3"));
    ~DialProbeLibrary() override;
    DialProbeLibrary(const DialProbeLibrary &) = delete;
    DialProbeLibrary &operator=(const DialProbeLibrary &) = delete;

    bool IsConnectedToInternet(QString &entryName, QString &ipAddress) override;
    int CloseInternetConnection() override;
    std::optional<LinkBytes> ByteCounts() override;

    // Why the library could not be bound ("" while it is bound or not tried yet).
    QString loadError() const { return m_loadError; }
    QString unavailableReason() const override { return m_loadError; }

private:
    bool bind();

    using IsConnectedFn = int (*)(char **, char **);
    using CloseFn = int (*)();
    using ByteCountsFn = int (*)(quint64 *, quint64 *);

    QString m_fileName;
    void *m_handle = nullptr;
    IsConnectedFn m_isConnected = nullptr;
    CloseFn m_close = nullptr;
    ByteCountsFn m_byteCounts = nullptr; // null in a library that predates it
    QString m_loadError;
};
