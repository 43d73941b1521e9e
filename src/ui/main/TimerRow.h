#pragma once

#include <QString>
#include <QWidget>

// One timer row of the main window: the seven digit pictures and two colons are its children.
// To a screen reader the row is one text, its name and its digits ("Session 000:12:40"), which
// changes with them; the pictures themselves are not shown to it. It takes the keyboard focus
// (Tab), showing it on the row's outline, but no mouse input: moves reach the frame behind it.
class TimerRow : public QWidget
{
    Q_OBJECT
public:
    TimerRow(const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    // The duration text the digits show ("000:12:40"), or "" before the row is first filled.
    QString value() const { return m_value; }
    void setValue(const QString &value);
    // What a screen reader says: the name, then the value.
    QString spokenText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void announce();

    QString m_name;
    QString m_value;
};
