#include "settings/SettingsStore.h"

#include "settings/StoreStatement.h"

#include <sqlite3.h>

void SettingsStore::noteFailedWrite()
{
    // Most errors undo only the failing statement, but some (a full disk, I/O errors) make
    // SQLite roll back the whole transaction. The later writes of the group still belong
    // together, so they go into a new one, and the outermost commit reports the loss.
    if (m_transactionDepth == 0 || !m_db || !sqlite3_get_autocommit(m_db))
        return;
    m_transactionLost = true;
    m_liveInFile = false;
    const QString cause = m_lastError;
    const bool began = m_begin && run(*m_begin, "Starting a new transaction");
    m_lastError =
        cause + (began ? QStringLiteral(" SQLite rolled back the whole transaction, so the "
                                        "writes before this one were lost; the later ones "
                                        "are grouped anew.")
                       : QStringLiteral(" SQLite rolled back the whole transaction, so the "
                                        "writes before this one were lost; the later ones "
                                        "are stored one by one."));
}

bool SettingsStore::beginOutermost()
{
    if (!m_begin) {
        setPlainError(QStringLiteral("Starting a transaction failed: the settings store is not "
                                     "open. Open it first."));
        return false;
    }
    return run(*m_begin, "Starting a transaction");
}

bool SettingsStore::commitOutermost()
{
    if (!m_db) {
        setPlainError(QStringLiteral("Committing the settings failed: the store was closed while "
                                     "the transaction was open; its writes were rolled back."));
        return false;
    }
    if (m_rollbackOnly) {
        rollbackOutermost();
        setPlainError(QStringLiteral("Committing the settings failed: a step inside the "
                                     "transaction gave up without committing, so all its writes "
                                     "were rolled back. See that step's failure."));
        return false;
    }
    if (!sqlite3_get_autocommit(m_db)) {
        if (!run(*m_commit, "Committing the settings")) {
            const QString cause = m_lastError;
            rollbackOutermost();
            m_lastError = cause + QStringLiteral(" The transaction's writes were rolled back.");
            return false;
        }
    }
    // A lost transaction was reported when it happened; that message still stands.
    return !m_transactionLost;
}

void SettingsStore::rollbackOutermost()
{
    // The live row written in this transaction is gone with it.
    m_liveInFile = false;
    if (m_db && m_rollback && !sqlite3_get_autocommit(m_db))
        run(*m_rollback, "Rolling back a transaction");
}

SettingsStore::Transaction::Transaction(SettingsStore &store) : m_store(store)
{
    if (m_store.m_transactionDepth == 0) {
        m_owner = true;
        m_store.m_rollbackOnly = false;
        m_store.m_transactionLost = false;
        // Without a transaction the writes are still made, each on its own; commit() then
        // reports that they were not grouped.
        if (!m_store.beginOutermost())
            m_store.m_transactionLost = true;
    }
    ++m_store.m_transactionDepth;
}

SettingsStore::Transaction::~Transaction()
{
    if (m_done)
        return;
    m_done = true;
    if (m_store.m_transactionDepth > 0)
        --m_store.m_transactionDepth;
    if (m_owner)
        m_store.rollbackOutermost();
    else
        m_store.m_rollbackOnly = true;
}

bool SettingsStore::Transaction::commit()
{
    if (m_done) {
        m_store.setPlainError(QStringLiteral("Committing the settings failed: this transaction "
                                             "was already finished. Commit it only once."));
        return false;
    }
    m_done = true;
    if (m_store.m_transactionDepth > 0)
        --m_store.m_transactionDepth;
    if (!m_owner)
        return true;
    return m_store.commitOutermost();
}
