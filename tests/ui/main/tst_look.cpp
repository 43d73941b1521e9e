#include "Themes.h"
#include "UiFixture.h"
#include "ui/accounts/frmAddUser.h"
#include "ui/accounts/frmSupervisor.h"
#include "ui/accounts/frmSwitchUser.h"
#include "ui/blackbox/frmBlackbox.h"
#include "ui/blackbox/frmMoreStats.h"
#include "ui/common/Look.h"
#include "ui/limits/frmAjustement.h"
#include "ui/limits/frmReset.h"
#include "ui/limits/frmResetDate.h"
#include "ui/limits/frmTimeLimit.h"
#include "ui/main/DigitArt.h"
#include "ui/main/frmAboutBox.h"
#include "ui/main/frmWarning.h"
#include "ui/setup/frmSetup.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

// Every text of the windows against the background behind it, under a light and a dark palette:
// the contrast is computed from the colours the widgets really have. The contrast rule itself
// and the colour it picks are tested in tests/ui/common.
class tst_Look : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void everyTextReads_data();
    void everyTextReads();
    void followsAThemeSwitchedLater();
    void keepsTheClassicColourWhereItReads();
    void outlinesStaySeen();
    void digitRowsRead();
    void logoReads_data();
    void logoReads();

private:
    KeptPalette m_palette;
};

namespace {

void checkLabels(QWidget *window, QStringList &checked)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty() && !label->pixmap().isNull())
            continue; // a picture (the logo) has no text colour
        const QColor text = label->palette().color(label->foregroundRole());
        const QColor back = Look::BackgroundBehind(label);
        const double ratio = Look::Contrast(text, back);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 in %2: %3 on %4 is %5:1")
                                              .arg(label->objectName(), window->objectName(),
                                                   text.name(), back.name())
                                              .arg(ratio, 0, 'f', 2)));
        checked << window->objectName() + u'.' + label->objectName();
    }
}

} // namespace

void tst_Look::cleanup()
{
    m_palette.restore();
}

void tst_Look::everyTextReads_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << lightPalette();
    QTest::newRow("dark") << darkPalette();
}

void tst_Look::everyTextReads()
{
    QFETCH(QPalette, palette);
    switchTheme(palette);
    UiFixture f;
    f.addIsp(QStringLiteral("Demo ISP"));
    QStringList checked;
    checkLabels(&f.window, checked);
    frmAboutBox about(f.engine);
    checkLabels(&about, checked);
    frmResetDate date(f.engine, QStringLiteral("Demo ISP"), QStringLiteral("On which day?"), true);
    checkLabels(&date, checked);
    f.settings.SetSessionWarning(QStringLiteral("Your session is over."));
    frmWarning warning(f.engine, EngineWindows::Warning::Session);
    checkLabels(&warning, checked);
    // The accounts' windows follow the same rules.
    frmAddUser addUser(f.engine);
    checkLabels(&addUser, checked);
    frmSupervisor supervisor(f.engine, QStringLiteral("Quit"));
    checkLabels(&supervisor, checked);
    frmSwitchUser login(f.engine, frmSwitchUser::Use::IdentifyOnly);
    checkLabels(&login, checked);
    // And Setup's, the limits' and the viewer's.
    frmSetup setup(f.engine, &f.window);
    checkLabels(&setup, checked);
    frmTimeLimit limit(f.engine, QStringLiteral("Supervisor"), QStringLiteral("Demo ISP"));
    checkLabels(&limit, checked);
    frmAjustement adjust(f.engine, QStringLiteral("Supervisor"), QStringLiteral("Demo ISP"));
    checkLabels(&adjust, checked);
    frmReset reset(f.engine, QStringLiteral("Supervisor"), QStringLiteral("Demo ISP"));
    checkLabels(&reset, checked);
    frmBlackbox viewer(f.engine, QStringLiteral("Supervisor"));
    checkLabels(&viewer, checked);
    frmMoreStats stats(f.engine, QStringLiteral("Supervisor"));
    checkLabels(&stats, checked);
    for (const char *name : {"frmQuorvel.lblSession", "frmQuorvel.lblJour", "frmQuorvel.lblMois",
                             "frmAboutBox.lblWinSession", "frmResetDate.lblBill",
                             "frmResetDate.lblDate", "frmSession.lblMsg"})
        QVERIFY2(checked.contains(QLatin1String(name)), name);
}

void tst_Look::logoReads_data()
{
    everyTextReads_data();
}

// The about box's logo draws its name and its tagline in colours that read on the window.
void tst_Look::logoReads()
{
    QFETCH(QPalette, palette);
    switchTheme(palette);
    UiFixture f;
    frmAboutBox about(f.engine);
    const QImage logo = about.imgLogoQVL->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = logo.devicePixelRatio();
    const QColor back = Look::BackgroundBehind(about.imgLogoQVL);
    // The name "Quorvel" and the tagline, right of the stopwatch.
    for (const QRect &part : {QRect(60, 0, 190, 38), QRect(62, 40, 300, 13)}) {
        double best = 1;
        for (int y = int(part.top() * ratio); y < int((part.bottom() + 1) * ratio); ++y) {
            for (int x = int(part.left() * ratio); x < int((part.right() + 1) * ratio); ++x) {
                const QColor pixel = logo.pixelColor(x, y);
                if (pixel.alpha() == 255)
                    best = std::max(best, Look::Contrast(pixel, back));
            }
        }
        QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1:1 on %2").arg(best).arg(back.name())));
    }
    QCOMPARE(about.imgLogoQVL->accessibleName(), QStringLiteral("Quorvel 3.0"));
}

void tst_Look::followsAThemeSwitchedLater()
{
    switchTheme(lightPalette());
    UiFixture f;
    frmAboutBox about(f.engine);
    switchTheme(darkPalette());
    QStringList checked;
    checkLabels(&f.window, checked);
    checkLabels(&about, checked);
    switchTheme(lightPalette());
    checkLabels(&f.window, checked);
    checkLabels(&about, checked);
    // Back on a light palette the classic navy returns.
    QCOMPARE(f.window.lblSession->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

void tst_Look::keepsTheClassicColourWhereItReads()
{
    switchTheme(lightPalette());
    UiFixture f;
    QCOMPARE(f.window.lblMois->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    frmAboutBox about(f.engine);
    QCOMPARE(about.lblWinSession->palette().color(QPalette::WindowText), QColor(Qt::black));
    switchTheme(darkPalette());
    // Navy does not read on the dark window: the theme's own text colour does.
    QCOMPARE(f.window.lblMois->palette().color(QPalette::WindowText), QColor(230, 230, 230));
}

void tst_Look::outlinesStaySeen()
{
    // The outline as drawn: its width in pixels from the edge, in one colour, and nothing inside.
    const auto drawn = [](QWidget *shape, int width) {
        const QImage image = shape->grab().toImage();
        const QColor edge = image.pixelColor(0, 0);
        for (int i = 0; i < width; ++i) {
            if (image.pixelColor(i, i) != edge ||
                image.pixelColor(image.width() - 1 - i, image.height() - 1 - i) != edge)
                return QColor();
        }
        if (image.pixelColor(width, width) == edge)
            return QColor();
        return edge;
    };
    switchTheme(darkPalette());
    UiFixture f;
    // The black outline would vanish on a dark window; the grey row frames still show.
    const QColor dark = drawn(f.window.shpRectangle, 2);
    QVERIFY(dark.isValid());
    QVERIFY2(dark != QColor(Qt::black), qPrintable(dark.name()));
    QVERIFY(Look::Contrast(dark, Look::BackgroundBehind(f.window.shpRectangle)) >=
            Look::ShapeContrast);
    QCOMPARE(drawn(f.window.shpRect1, 1), QColor(128, 128, 128));
    switchTheme(lightPalette());
    QCOMPARE(drawn(f.window.shpRectangle, 2), QColor(Qt::black));
}

void tst_Look::digitRowsRead()
{
    // The digits draw their own black ground whatever the palette: lit segments, their edges
    // and the colon dots all read on it.
    QVERIFY(Look::Contrast(DigitArt::Lit, DigitArt::Background) >= 4.5);
    QVERIFY(Look::Contrast(DigitArt::Edge, DigitArt::Background) >= 4.5);
    const QImage digit = DigitArt::DigitImage(8);
    QCOMPARE(digit.pixelColor(0, 0), DigitArt::Background);
    int lit = 0;
    for (int y = 0; y < digit.height(); ++y) {
        for (int x = 0; x < digit.width(); ++x) {
            const QColor c = digit.pixelColor(x, y);
            if (c != DigitArt::Background) {
                ++lit;
                QVERIFY(Look::Contrast(c, DigitArt::Background) >= 4.5);
            }
        }
    }
    QVERIFY(lit > 0);
}

QTEST_MAIN(tst_Look)
#include "tst_look.moc"
