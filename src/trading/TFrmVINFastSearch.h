#pragma once
// "车架号码查询": the quick VIN lookup of the main window. The user types a VIN, takes one of the
// earlier lookups if he likes, searches, and sees the chosen type's main attributes.

#include "core/TFrmBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class VinSuggestionList;

class TFrmVINFastSearch : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmVINFastSearch(QWidget *parent = nullptr);

    int FSearchCount() const;
    QString FSelName() const;
    QString FCLiYangID() const;
    QString FCarID;

    // "搜索".
    void Search();

    QLineEdit *edtVIN = nullptr;
    QLabel *lblLength = nullptr;
    QLabel *lblNotice = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnDetails = nullptr;
    QPushButton *btnClose = nullptr;
    QStackedWidget *pages = nullptr;
    QWidget *tsInfo = nullptr;
    QWidget *tsResult = nullptr;
    // Result labels: VIN, QV short name, type, model year, displacement, gearbox, brand.
    QList<QLabel *> resultLabels;
    VinSuggestionList *suggestions = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TextChanged();
    bool ReadSuggestions(const QString &text, class RemoteDataSet &rows);
};
