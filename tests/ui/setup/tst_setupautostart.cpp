#include "CoreFixture.h"
#include "ModalAnswerer.h"
#include "platform/Autostart.h"
#include "ui/setup/frmSetup.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// "Start Quorvel when I log in" in Setup's Misc tab: the person's own autostart entry, in a
// temporary configuration folder.
class tst_SetupAutostart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void saveWritesAndRemovesTheEntry();
    void cancelChangesNothing();
    void unwritableFolderIsTold();

private:
    std::unique_ptr<QTemporaryDir> m_config;
    QByteArray m_saved;
};

void tst_SetupAutostart::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", m_config->filePath(QStringLiteral("system")).toLocal8Bit());
}

void tst_SetupAutostart::cleanup()
{
    qputenv("XDG_CONFIG_HOME", m_saved);
    qunsetenv("XDG_CONFIG_DIRS");
}

void tst_SetupAutostart::saveWritesAndRemovesTheEntry()
{
    CoreFixture f;
    QWidget mainWindow; // frmSetup keeps it on top when asked
    const QString entry = Autostart().userEntryPath();
    QVERIFY(entry.startsWith(m_config->path()));
    {
        frmSetup setup(f.engine, &mainWindow);
        QVERIFY(setup.chkAutostart);
        QCOMPARE(setup.chkAutostart->parentWidget()->objectName(), QStringLiteral("tabMisc"));
        QVERIFY(!setup.chkAutostart->isChecked());
        setup.chkAutostart->setChecked(true);
        QVERIFY(!QFile::exists(entry)); // stored by Save, as every option
        setup.cmdEnregistrer->click();
        QVERIFY(QFile::exists(entry));
    }
    QVERIFY(Autostart().isEnabled());
    {
        frmSetup setup(f.engine, &mainWindow);
        QVERIFY(setup.chkAutostart->isChecked());
        setup.chkAutostart->setChecked(false);
        setup.cmdEnregistrer->click();
    }
    QVERIFY(!QFile::exists(entry));
}

void tst_SetupAutostart::cancelChangesNothing()
{
    CoreFixture f;
    QWidget mainWindow; // frmSetup keeps it on top when asked
    frmSetup setup(f.engine, &mainWindow);
    setup.chkAutostart->setChecked(true);
    setup.cmdAnnuler->click();
    QVERIFY(!QFile::exists(Autostart().userEntryPath()));
}

void tst_SetupAutostart::unwritableFolderIsTold()
{
    CoreFixture f;
    QWidget mainWindow; // frmSetup keeps it on top when asked
    // The autostart folder is a file: the entry cannot be written.
    QFile blocker(m_config->filePath(QStringLiteral("autostart")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    frmSetup setup(f.engine, &mainWindow);
    setup.chkAutostart->setChecked(true);
    setup.cmdEnregistrer->click();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].icon, QMessageBox::Critical);
    QVERIFY(answers.seen[0].text.startsWith(QStringLiteral("Couldn't change the file")));
    QVERIFY(!Autostart().isEnabled());
}

QTEST_MAIN(tst_SetupAutostart)
#include "tst_setupautostart.moc"
