#pragma once
// Shows a caption and a longer text, such as a notice or terms of use.

#include <QDialog>

class QTextEdit;
class QPushButton;

class TFrmInformation : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInformation(QWidget *parent = nullptr);

    QString DisplayCaption;
    QString DisplayText;

    QTextEdit *redtMsg = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
