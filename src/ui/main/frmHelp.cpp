#include "ui/main/frmHelp.h"

#include "ui/common/Look.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A text browser that reads the page's style sheet without its colours (and without the rules
// a web browser needs for dark themes, which this one cannot read), and adds the palette's.
class HelpBrowser : public QTextBrowser
{
public:
    explicit HelpBrowser(QWidget *parent) : QTextBrowser(parent) {}

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != QTextDocument::StyleSheetResource || !name.isLocalFile())
            return QTextBrowser::loadResource(type, name);
        QFile file(name.toLocalFile());
        QString sheet;
        if (file.open(QIODevice::ReadOnly))
            sheet = QString::fromUtf8(file.readAll());
        const qsizetype media = sheet.indexOf(QLatin1String("@media"));
        if (media >= 0)
            sheet.truncate(media);
        return sheet + frmHelp::PaletteStyleSheet(palette());
    }
};

QString css(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

} // namespace

QString frmHelp::PaletteStyleSheet(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor heading = Look::Readable(QColor(0, 0, 128), base, text);
    const QColor link = Look::Readable(palette.color(QPalette::Link), base, text);
    const QColor shade = palette.color(QPalette::AlternateBase);
    const QColor shadeText = Look::Readable(text, shade, palette.color(QPalette::WindowText));
    return QStringLiteral("\nbody { color: %1; background-color: %2; }\n"
                          "h1, h2 { color: %3; }\n"
                          "a { color: %4; }\n"
                          "code, kbd, th { background-color: %5; color: %6; }\n"
                          ".digits { background-color: #000000; color: #00ff00; }\n")
        .arg(css(text), css(base), css(heading), css(link), css(shade), css(shadeText));
}

frmHelp::frmHelp(const QUrl &page, QWidget *parent) : QDialog(parent, Qt::Window), m_page(page)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Quorvel Help"));
    setModal(false);

    txtHelp = new HelpBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setAccessibleName(tr("Help page"));
    // Web addresses leave the program; the page's own anchors and files stay in this window.
    txtHelp->setOpenLinks(true);
    txtHelp->setOpenExternalLinks(true);
    // Links are drawn in the palette's link colour, whatever the page says: one that does not
    // read on the page's background is replaced by a readable one.
    Look::FollowPalette(txtHelp, [browser = txtHelp] {
        QPalette palette = browser->palette();
        const QColor link =
            Look::Readable(QApplication::palette(browser).color(QPalette::Link),
                           palette.color(QPalette::Base), palette.color(QPalette::Text));
        if (palette.color(QPalette::Link) == link)
            return;
        palette.setColor(QPalette::Link, link);
        browser->setPalette(palette);
    });
    // The link colour is not taken from a linked style sheet: it is given as the default one.
    txtHelp->document()->setDefaultStyleSheet(PaletteStyleSheet(txtHelp->palette()));
    txtHelp->setSource(page);

    cmdBack = new QPushButton(tr("&Back"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setEnabled(false);
    cmdBack->setAutoDefault(false);
    connect(cmdBack, &QPushButton::clicked, txtHelp, &QTextBrowser::backward);
    connect(txtHelp, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);

    cmdContents = new QPushButton(tr("C&ontents"), this);
    cmdContents->setObjectName(QStringLiteral("cmdContents"));
    cmdContents->setAutoDefault(false);
    connect(cmdContents, &QPushButton::clicked, this, [this] { txtHelp->setSource(m_page); });

    cmdClose = new QPushButton(tr("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdContents);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtHelp);
    layout->addLayout(buttons);

    // Sized for the page's line length in the person's own font.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(50 * em, 36 * fontMetrics().height());
    txtHelp->setFocus();
}

void frmHelp::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A theme switched while the window is open: the page takes the new colours.
    // Looked at once every widget has its new palette (they hear of it one by one).
    if (event->type() == QEvent::PaletteChange && txtHelp && !m_reloading) {
        m_reloading = true;
        QTimer::singleShot(0, this, [this] {
            m_reloading = false;
            const QUrl where = txtHelp->source();
            txtHelp->document()->setDefaultStyleSheet(PaletteStyleSheet(txtHelp->palette()));
            txtHelp->setSource(QUrl());
            txtHelp->setSource(where);
        });
    }
}
