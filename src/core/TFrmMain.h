#pragma once
// The main window of the program, shown after a successful log-in.

#include <QMainWindow>

class QLabel;

class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);

    QLabel *welcomeLabel = nullptr;
};

extern TFrmMain *FrmMain;
