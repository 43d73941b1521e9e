// The lead time of the notices before a limit, and the share of a volume limit at which its
// notice comes, in Setup's Misc tab.
#include "CoreFixture.h"
#include "engine/SetupOptions.h"
#include "ui/setup/frmSetup.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

class tst_SetupNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAndStored_data();
    void shownAndStored();
    void cancelStoresNothing();
    void volumeShareShownAndStored_data();
    void volumeShareShownAndStored();
};

void tst_SetupNotice::shownAndStored_data()
{
    QTest::addColumn<int>("stored"); // -999: never stored
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typed");
    QTest::newRow("default") << -999 << 5 << "5 minutes" << 10;
    QTest::newRow("off") << 0 << 0 << "Off" << 3;
    QTest::newRow("negative shows off") << -4 << 0 << "Off" << 0;
    QTest::newRow("past the largest") << 100000 << 1440 << "1440 minutes" << 1440;
}

void tst_SetupNotice::shownAndStored()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(QString, text);
    QFETCH(int, typed);
    CoreFixture f;
    QWidget mainWindow; // frmSetup keeps it on top when asked
    f.engine.CheckLastRun(QSize(15000, 12000), QSize(3360, 1320));
    if (stored != -999)
        f.settings.SetLimitNoticeMinutes(stored);
    frmSetup setup(f.engine, &mainWindow);
    QVERIFY(setup.spnNotice);
    QCOMPARE(setup.lblNotice->buddy(), setup.spnNotice);
    QCOMPARE(setup.spnNotice->value(), shown);
    QCOMPARE(setup.spnNotice->text(), text);
    setup.spnNotice->setValue(typed);
    setup.cmdEnregistrer->click();
    QCOMPARE(f.settings.GetLimitNoticeMinutes(), std::optional<qint32>(typed));
}

void tst_SetupNotice::cancelStoresNothing()
{
    CoreFixture f;
    QWidget mainWindow; // frmSetup keeps it on top when asked
    f.engine.CheckLastRun(QSize(15000, 12000), QSize(3360, 1320));
    frmSetup setup(f.engine, &mainWindow);
    setup.spnNotice->setFocus();
    QTest::keyClick(setup.spnNotice, Qt::Key_Up);
    QCOMPARE(setup.spnNotice->value(), 6);
    setup.cmdAnnuler->click();
    QCOMPARE(f.settings.GetLimitNoticeMinutes(), std::optional<qint32>(5));
}

void tst_SetupNotice::volumeShareShownAndStored_data()
{
    QTest::addColumn<int>("stored"); // -999: never stored
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typed");
    QTest::newRow("default") << -999 << 90 << "90 % of the limit" << 75;
    QTest::newRow("off") << 0 << 0 << "Off" << 50;
    QTest::newRow("negative shows off") << -4 << 0 << "Off" << 0;
    QTest::newRow("past the whole limit") << 250 << 100 << "100 % of the limit" << 100;
}

void tst_SetupNotice::volumeShareShownAndStored()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(QString, text);
    QFETCH(int, typed);
    CoreFixture f;
    QWidget mainWindow; // frmSetup keeps it on top when asked
    f.engine.CheckLastRun(QSize(15000, 12000), QSize(3360, 1320));
    if (stored != -999)
        QVERIFY(f.settings.SetVolumeNoticePercent(stored));
    frmSetup setup(f.engine, &mainWindow);
    QCOMPARE(setup.lblVolumeNotice->buddy(), setup.spnVolumeNotice);
    QVERIFY(!setup.spnVolumeNotice->accessibleName().isEmpty());
    QCOMPARE(setup.spnVolumeNotice->value(), shown);
    QCOMPARE(setup.spnVolumeNotice->text(), text);
    setup.spnVolumeNotice->setFocus();
    setup.spnVolumeNotice->setValue(typed);
    setup.cmdEnregistrer->click();
    QCOMPARE(f.settings.GetVolumeNoticePercent(), std::optional<qint32>(typed));
    // The minutes' notice is its own.
    QCOMPARE(f.settings.GetLimitNoticeMinutes(), std::optional<qint32>(5));
}

QTEST_MAIN(tst_SetupNotice)
#include "tst_setupnotice.moc"
