#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

// Answers the modal windows that the code under test opens, one after the other, while their
// nested event loops run. Every window seen is recorded; each is handed to the next queued
// answer, or dismissed when none is left (and the test then sees it in `seen`).
class ModalAnswerer : public QObject
{
public:
    struct Seen
    {
        QString objectName;
        QString className;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    using Answer = std::function<void(QWidget *)>;

    ModalAnswerer()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        m_timer.start();
    }

    void then(Answer answer) { m_answers.push_back({std::move(answer), {}}); }
    // As then(), but a window for which `skip` is true is passed over and not recorded: a
    // dialog still on screen for a moment after its own answer has closed a box above it.
    void thenSkipping(std::function<bool(QWidget *)> skip, Answer answer)
    {
        m_answers.push_back({std::move(answer), std::move(skip)});
    }
    // Presses a message box's button.
    void thenPress(QMessageBox::StandardButton button)
    {
        then([button](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY2(box, "expected a message box");
            box->button(button)->click();
        });
    }
    void thenClick(const char *buttonName)
    {
        then([buttonName](QWidget *w) {
            auto *button = w->findChild<QPushButton *>(QLatin1String(buttonName));
            QVERIFY2(button, buttonName);
            button->click();
        });
    }

    QList<Seen> seen;
    int pending() const { return int(m_answers.size()); }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == m_current || !w->isVisible())
            return;
        if (!m_answers.empty() && m_answers.front().skip && m_answers.front().skip(w))
            return;
        m_current = w;
        Seen s{w->objectName(),
               QString::fromLatin1(w->metaObject()->className()),
               w->windowTitle(),
               {},
               QMessageBox::NoIcon};
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            s.text = box->text();
            s.icon = box->icon();
        }
        seen << s;
        if (m_answers.empty()) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->done(QDialog::Rejected);
            else
                w->close();
            return;
        }
        Answer answer = std::move(m_answers.front().answer);
        m_answers.pop_front();
        QPointer<QWidget> guard(w);
        answer(w);
        // A failed check inside an answer must not leave the test hanging in the window's loop.
        if (QTest::currentTestFailed() && guard && guard->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                dialog->done(QDialog::Rejected);
            else
                guard->close();
        }
    }

    QTimer m_timer;
    QPointer<QWidget> m_current;
    struct Queued
    {
        Answer answer;
        std::function<bool(QWidget *)> skip;
    };
    std::deque<Queued> m_answers;
};
