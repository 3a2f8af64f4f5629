#pragma once
// "车架号码查询结果": decodes one VIN through the gateway, lists the catalogue types it names and
// reports the lookup to the server's VIN log. Its callers take its current row, or show it so
// that the user picks one.

#include "core/TFrmBase.h"

class MemTable;
class ProgressWindow;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

class TFrmVINSearchResult : public TFrmBase
{
    Q_OBJECT
public:
    // Modal results.
    static constexpr int ResultChosen = 1;
    static constexpr int ResultManual = 6;
    static constexpr int ResultClosed = 8;

    explicit TFrmVINSearchResult(QWidget *parent = nullptr);

    // Decodes VIN (normalised); OldVIN, as typed, goes to the log only.
    void SearchVin(const QString &VIN, const QString &OldVIN);
    void datasel();
    void SaveVinLog(const QString &OldVIN, const QString &VIN);

    // The progress window of the caller's search, moved on while decoding (optional).
    void setProgress(ProgressWindow *progress) { m_progress = progress; }
    // The model selection keeps "转为无车架号码查询"; the quick lookup hides it.
    void setManualOffered(bool offered);

    // True when exactly one type came back: the caller takes it without showing the dialog.
    bool SingleType() const;
    // The chosen type: the current row of the types (false when there is none).
    bool HasCurrent() const;
    QString CurrentValue(QStringView field) const;

    QString FNowVIN;
    QString LiYangID;
    QString FLiYangResult;
    MemTable *kbmtblDataSel;

    QStackedWidget *pages = nullptr;
    QWidget *tsMulti = nullptr;
    QWidget *tsNone = nullptr;
    QListWidget *cardList = nullptr;
    QLabel *lblNoResult = nullptr;
    QLabel *lblNoCards = nullptr; // the card list's empty text
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnAgain = nullptr;
    QPushButton *btnManual = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowNoResult(const QString &text);
    void FillCards();
    void ShowDetails();

    ProgressWindow *m_progress = nullptr;
};
