#pragma once
// "车型数据": browses the platform's vehicle catalogue from the top down: countries of origin, the
// brands of a country, the models of a brand with their sale models, one sale model's attributes.

#include "CarBrowserRules.h"
#include "core/TFrmBase.h"

class MemTable;
class OriginMap;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class RemoteDataSet;
class RemoteValue;

class TFrmCarTypeViewOrigin : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmCarTypeViewOrigin(QWidget *parent = nullptr);

    QString pOrigin;
    QString pBrand;
    int pCountBrand = 0;
    int pCountCar = 0;
    QList<QStringList> myBrandArray;   // brand names of the page, four to a row
    QList<QStringList> myCarTypeArray; // model names of the page, three to a row

    MemTable *kbmtblOrigin;
    MemTable *kbmtblBrand;
    MemTable *kbmFLDCH;
    MemTable *kbmtblCarType;
    MemTable *kbmtblCarTypeSale;

    // Reads the origins (done at creation).
    void LoadOrigins();
    void OriginClicked(const QString &origin);
    void BrandClicked(const QString &brand);
    void SaleModelClicked(const QString &hint);
    // A pager of the brand page (brands true) or of the model page.
    void PagerClicked(bool brands, CarBrowserRules::PagerButton button);

    // The origin's count label ("…个汽车品牌").
    QLabel *CountLabel(const QString &origin) const;

    QStackedWidget *pages = nullptr;
    QWidget *tsOrigin = nullptr;
    QWidget *tsBrand = nullptr;
    QWidget *tsModel = nullptr;
    QWidget *tsSale = nullptr;
    OriginMap *map = nullptr;
    QLabel *lblBrandHeader = nullptr;
    QLabel *lblModelHeader = nullptr;
    QLabel *lblSaleHeader = nullptr;
    QScrollArea *scrBrand = nullptr;
    QScrollArea *scrModel = nullptr;
    QWidget *brandPager = nullptr;
    QWidget *modelPager = nullptr;
    QComboBox *cmbBrandPage = nullptr;
    QComboBox *cmbModelPage = nullptr;
    QListWidget *lstSale = nullptr;
    QTableWidget *grdAttributes = nullptr;
    QLabel *backFromBrand = nullptr;
    QLabel *backFromModel = nullptr;
    QLabel *backFromSale = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildOriginPage();
    QWidget *BuildTilePage(const QString &name, QLabel *&header, QScrollArea *&area, QWidget *&pager,
                           QComboBox *&pageBox, QLabel *&back, bool brands);
    QWidget *BuildSalePage();
    // False when the read failed (the user has been told); the page stays as it was.
    bool Read(const QStringList &lines, RemoteValue &reply);
    bool ReadBrandPage(int page);
    bool ReadModelPage(int page);
    quint64 FPageReads = 0; // the latest brand or model page asked for
    // The pages whose tiles are shown: a page box whose read failed goes back to them.
    int FBrandPageShown = 0;
    int FModelPageShown = 0;
    void FillPageBox(QComboBox *box, QWidget *pager, int pages);
    void BuildBrandTiles(int page);
    void BuildModelTiles(int page);
    // Puts the tiles into the area: as wide as its view, never narrower than the tiles reach.
    static void PlaceTiles(QScrollArea *area, QWidget *tiles, int right, int bottom);
    void ShowSaleRow(int row);
    void FillAttributes();
    void PageSelected(bool brands, int index);
    QLabel *Clickable(QLabel *label, const QString &hint, const QString &kind);

    QList<QLabel *> m_countLabels;
    QList<int> m_saleRows; // positions in the sale table of the sale model page's list
};
