#pragma once

#include "platform/ProbeClient.h"

// A line the test brings up and down by hand. Hang-ups are counted and, like a real hang-up,
// take the line down at once unless refused.
class FakeProbe : public ProbeClient
{
public:
    void up(const QString &entryName, const QString &address = QStringLiteral("192.0.2.1"))
    {
        m_up = true;
        m_entry = entryName;
        m_address = address;
    }
    void down() { m_up = false; }
    bool isUp() const { return m_up; }
    int hangUps() const { return m_hangUps; }
    void refuseHangUp(bool refuse) { m_refuse = refuse; }
    // The link's byte counts since it came up, as the probe library gives them; nullopt (the
    // default) as an older library without the export gives them.
    void setBytes(quint64 received, quint64 sent) { m_bytes = LinkBytes{received, sent}; }
    void noBytes() { m_bytes.reset(); }
    int byteReads() const { return m_byteReads; }

    bool IsConnectedToInternet(QString &entryName, QString &ipAddress) override
    {
        if (!m_up)
            return false;
        entryName = m_entry;
        ipAddress = m_address;
        return true;
    }
    int CloseInternetConnection() override
    {
        ++m_hangUps;
        if (m_refuse)
            return 1;
        m_up = false;
        return 0;
    }

    std::optional<LinkBytes> ByteCounts() override
    {
        ++m_byteReads;
        return m_up ? m_bytes : std::nullopt;
    }

private:
    std::optional<LinkBytes> m_bytes;
    int m_byteReads = 0;
    bool m_up = false;
    bool m_refuse = false;
    int m_hangUps = 0;
    QString m_entry;
    QString m_address;
};
