// The lead time of the notices before a limit, and the share of a volume limit at which its
// notice comes, in Setup's Misc tab.
#include "CoreFixture.h"
#include "engine/SetupOptions.h"
#include "ui/setup/frmSetup.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
// The two notice settings of the Misc tab, each a spin box with its label, over one key.
struct NoticeSetting
{
    QLabel *frmSetup::*label;
    QSpinBox *frmSetup::*spin;
    std::optional<qint32> (Settings::*get)() const;
    bool (Settings::*set)(qint32);
    qint32 byDefault;
};
enum class Notice { Minutes, VolumeShare };
const NoticeSetting Notices[] = {
    {&frmSetup::lblNotice, &frmSetup::spnNotice, &Settings::GetLimitNoticeMinutes,
     &Settings::SetLimitNoticeMinutes, 5},
    {&frmSetup::lblVolumeNotice, &frmSetup::spnVolumeNotice, &Settings::GetVolumeNoticePercent,
     &Settings::SetVolumeNoticePercent, 90},
};
const NoticeSetting &settingOf(Notice n)
{
    return Notices[static_cast<int>(n)];
}
} // namespace
Q_DECLARE_METATYPE(Notice)

class tst_SetupNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAndStored_data();
    void shownAndStored();
    void cancelStoresNothing();
};

void tst_SetupNotice::shownAndStored_data()
{
    QTest::addColumn<Notice>("notice");
    QTest::addColumn<int>("stored"); // -999: never stored
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typed");
    const Notice minutes = Notice::Minutes;
    QTest::newRow("minutes: default") << minutes << -999 << 5 << "5 minutes" << 10;
    QTest::newRow("minutes: off") << minutes << 0 << 0 << "Off" << 3;
    QTest::newRow("minutes: negative shows off") << minutes << -4 << 0 << "Off" << 0;
    QTest::newRow("minutes: past the largest")
        << minutes << 100000 << 1440 << "1440 minutes" << 1440;
    const Notice share = Notice::VolumeShare;
    QTest::newRow("volume share: default") << share << -999 << 90 << "90 % of the limit" << 75;
    QTest::newRow("volume share: off") << share << 0 << 0 << "Off" << 50;
    QTest::newRow("volume share: negative shows off") << share << -4 << 0 << "Off" << 0;
    QTest::newRow("volume share: past the whole limit")
        << share << 250 << 100 << "100 % of the limit" << 100;
}

// What is stored is shown (a value past the range at its nearest end), and what is typed is
// stored by Save; the other notice's setting is its own and stays as it was.
void tst_SetupNotice::shownAndStored()
{
    QFETCH(Notice, notice);
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(QString, text);
    QFETCH(int, typed);
    const NoticeSetting &setting = settingOf(notice);
    const NoticeSetting &other =
        settingOf(notice == Notice::Minutes ? Notice::VolumeShare : Notice::Minutes);
    CoreFixture f;
    QWidget mainWindow; // frmSetup keeps it on top when asked
    f.engine.CheckLastRun(QSize(15000, 12000), QSize(3360, 1320));
    if (stored != -999)
        QVERIFY((f.settings.*setting.set)(stored));
    frmSetup setup(f.engine, &mainWindow);
    QSpinBox *spin = setup.*setting.spin;
    QVERIFY(spin);
    QCOMPARE((setup.*setting.label)->buddy(), spin);
    QVERIFY(!spin->accessibleName().isEmpty());
    QCOMPARE(spin->value(), shown);
    QCOMPARE(spin->text(), text);
    spin->setFocus();
    spin->setValue(typed);
    setup.cmdEnregistrer->click();
    QCOMPARE((f.settings.*setting.get)(), std::optional<qint32>(typed));
    QCOMPARE((f.settings.*other.get)(), std::optional<qint32>(other.byDefault));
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

QTEST_MAIN(tst_SetupNotice)
#include "tst_setupnotice.moc"
