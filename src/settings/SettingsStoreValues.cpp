/*
 * Reads, writes and deletes settings in the SQLite store. GetValue, PutValue, DeleteSection and
 * DeleteValue reuse statements the store keeps, while RunWithTexts prepares one for a single use.
 * They share one path: check that the store is open, bind the texts, step once, then judge the
 * result code. SQLITE_DONE means success for a write; when SQLite reports a failed write, the
 * error is set first and noteFailedWrite follows.
 */
#include "settings/SettingsStore.h"

#include "settings/StoreStatement.h"

#include <sqlite3.h>

namespace {

QString fold(const QString &text)
{
    return text.toCaseFolded();
}

} // namespace

// Gives nullopt only when the read failed; an absent row gives defaultValue, so callers can tell
// an error from a missing key.
std::optional<QString> SettingsStore::GetValue(const QString &section, const QString &key,
                                               const QString &defaultValue) const
{
    if (!m_get) {
        setPlainError(QStringLiteral("Reading key \"%1\" of section \"%2\" failed: the settings "
                                     "store is not open. Open it first.")
                          .arg(key, section));
        return std::nullopt;
    }
    const QString sectionFolded = fold(section);
    const QString keyFolded = fold(key);
    // A live value wins over the stored row, so it is looked for before the table is read.
    if (m_live) {
        if (const std::optional<qint64> value = liveValue(sectionFolded, keyFolded))
            return QString::number(*value);
    }
    // Every return below passes through this reset; a read left unreset would hold its transaction
    // open. The text is copied into a QString before the reset happens.
    StoreStatement::ResetOnExit resetter(m_get.get());
    int rc = m_get->bind(1, sectionFolded);
    if (rc == SQLITE_OK)
        rc = m_get->bind(2, keyFolded);
    if (rc == SQLITE_OK) {
        rc = m_get->step();
        if (rc == SQLITE_ROW)
            return m_get->text(0);
        if (rc == SQLITE_DONE)
            return defaultValue;
    }
    setError(QStringLiteral("Reading key \"%1\" of section \"%2\"").arg(key, section), rc,
             m_get->sql());
    return std::nullopt;
}

// While m_zeroMakesNoRow is above 0, writing "0" to an absent key runs the UPDATE, which matches
// nothing, still ends in SQLITE_DONE and returns true without making a row. Other values are
// inserted or overwrite the row.
bool SettingsStore::PutValue(const QString &section, const QString &key, const QString &value)
{
    if (!m_put) {
        setPlainError(QStringLiteral("Writing key \"%1\" of section \"%2\" failed: the settings "
                                     "store is not open. Open it first.")
                          .arg(key, section));
        return false;
    }
    // Both statements take the same texts; the update changes only a row that is there.
    StoreStatement &statement =
        m_zeroMakesNoRow > 0 && value == QLatin1String("0") ? *m_update : *m_put;
    int rc = SQLITE_OK;
    {
        StoreStatement::ResetOnExit resetter(&statement);
        // 1 and 2 store the names as given, 4 and 5 are the folded forms that find the row, so
        // writing with other capitals also replaces the stored spelling.
        rc = statement.bind(1, section);
        if (rc == SQLITE_OK)
            rc = statement.bind(2, key);
        if (rc == SQLITE_OK)
            rc = statement.bind(3, value);
        if (rc == SQLITE_OK)
            rc = statement.bind(4, fold(section));
        if (rc == SQLITE_OK)
            rc = statement.bind(5, fold(key));
        if (rc == SQLITE_OK) {
            rc = statement.step();
            if (rc == SQLITE_DONE)
                return true;
        }
        setError(QStringLiteral("Writing key \"%1\" of section \"%2\"").arg(key, section), rc,
                 statement.sql());
    }
    // The inner scope has ended, so the statement is already reset when noteFailedWrite runs.
    noteFailedWrite();
    return false;
}

bool SettingsStore::DeleteSection(const QString &section)
{
    if (!m_deleteSection) {
        setPlainError(QStringLiteral("Deleting section \"%1\" failed: the settings store is not "
                                     "open. Open it first.")
                          .arg(section));
        return false;
    }
    // An empty path would otherwise give the range from "\" to "]" instead of one section's
    // contents.
    if (section.isEmpty()) {
        setPlainError(QStringLiteral("Deleting a section failed: the section path is empty. Name "
                                     "the section to delete."));
        return false;
    }
    // Everything inside "P" starts with "P\"; in byte order those texts are exactly the ones
    // from "P\" up to, not including, "P]" (']' follows '\').
    const QString exact = fold(section);
    // For "Users\X" the range runs from "users\x\" to "users\x]": "users\x\day" is deleted, while
    // "users\xy" stays because 'y' sorts after ']'.
    const QString insideFrom = exact + QLatin1Char('\\');
    const QString insideTo = exact + QLatin1Char(']');
    int rc = SQLITE_OK;
    {
        StoreStatement::ResetOnExit resetter(m_deleteSection.get());
        rc = m_deleteSection->bind(1, exact);
        if (rc == SQLITE_OK)
            rc = m_deleteSection->bind(2, insideFrom);
        if (rc == SQLITE_OK)
            rc = m_deleteSection->bind(3, insideTo);
        if (rc == SQLITE_OK) {
            rc = m_deleteSection->step();
            if (rc == SQLITE_DONE) {
                // A DELETE that matches nothing also ends in SQLITE_DONE, so only the change count
                // shows a missing section. Read it before another write on this connection
                // replaces it.
                if (sqlite3_changes(m_db) > 0)
                    return true;
                setPlainError(QStringLiteral("Deleting section \"%1\" failed: there is no such "
                                             "section. Check the user or ISP name.")
                                  .arg(section));
                return false;
            }
        }
        setError(QStringLiteral("Deleting section \"%1\"").arg(section), rc,
                 m_deleteSection->sql());
    }
    noteFailedWrite();
    return false;
}

// Unlike DeleteSection, this returns true when there was no such key.
bool SettingsStore::DeleteValue(const QString &section, const QString &key)
{
    if (!m_deleteValue) {
        setPlainError(QStringLiteral("Deleting key \"%1\" of section \"%2\" failed: the settings "
                                     "store is not open. Open it first.")
                          .arg(key, section));
        return false;
    }
    int rc = SQLITE_OK;
    {
        StoreStatement::ResetOnExit resetter(m_deleteValue.get());
        rc = m_deleteValue->bind(1, fold(section));
        if (rc == SQLITE_OK)
            rc = m_deleteValue->bind(2, fold(key));
        if (rc == SQLITE_OK) {
            rc = m_deleteValue->step();
            if (rc == SQLITE_DONE)
                return true;
        }
        setError(QStringLiteral("Deleting key \"%1\" of section \"%2\"").arg(key, section), rc,
                 m_deleteValue->sql());
    }
    noteFailedWrite();
    return false;
}

bool SettingsStore::RunWithTexts(const char *sql, const QStringList &texts)
{
    if (!m_db) {
        setPlainError(QStringLiteral("Writing the settings failed: the settings store is not "
                                     "open. Open it first."));
        return false;
    }
    std::unique_ptr<StoreStatement> statement;
    int rc = StoreStatement::prepare(m_db, sql, 0, &statement);
    if (rc == SQLITE_OK) {
        // Texts fill ?1, ?2 and so on in list order; spare texts are ignored, and parameters left
        // without a text stay NULL.
        const int count = statement->parameterCount();
        for (int i = 0; i < count && i < texts.size() && rc == SQLITE_OK; ++i)
            rc = statement->bind(i + 1, texts.at(i));
        if (rc == SQLITE_OK)
            rc = statement->step();
        if (rc == SQLITE_DONE)
            return true;
    }
    setError(QStringLiteral("Writing the settings"), rc, sql);
    noteFailedWrite();
    return false;
}
