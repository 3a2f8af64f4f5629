#pragma once
// Screens that the trading screens open from several places: vehicle type details, the part
// description log and the part configuration confirmation here in trading, the picture manager in
// the company library. Without an installed opener the real dialogs open; tests install recording
// openers.

#include <QString>

#include <functional>

class QWidget;

namespace TradingScreens {

// Vehicle type details of a line's vehicle, shown modally.
struct CarTypeDetails
{
    QString cartypeid;
    int IDSign = 0; // the vehicle type's origin
    QString SVIN;
};

// The picture manager of one picture group and key, shown modally after its refresh.
struct ImageManage
{
    QString caption;
    QString DocID;
    QString ImageGroup;
    // A second document and its group (a purchase line's enquiry part line), else empty.
    QString DocID2;
    QString ImgGrp2;
};

// The description log of a part line, owned by the calling screen.
struct PartDescLog
{
    bool CanAdd = false;
    QString SearchKind;
    QString pPartID;
    QString pPartName;
};

// The configuration confirmation of a part line.
struct PartConfirm
{
    QString pzBtnCaption; // quality button: the grade name of the customer's wish
    QString slBtnCaption; // quantity button: "数量(" + quantity + ")"
    QString mmo1Text;     // the line's description
    // MyCreateData (kind, enquiry key, part line key), then GreatePnl (qvpartid, part line key).
    int createKind = 0;
    QString InquiryID;
    QString DocEntry;
    QString qvpartid;
};

// Picture groups the trading screens pass to the picture manager.
inline constexpr char16_t VehiclePictureGroup[] = u"A7B00017-BD2A-41D6-B2A6-64C97727B89C";
inline constexpr char16_t EnquiryPartPictureGroup[] = u"07FA3EE5-7170-4D1C-A531-D5F5F9DC2778";

using CarTypeDetailsOpener = std::function<void(QWidget *owner, const CarTypeDetails &request)>;
// Answers whether a picture was added (the manager's HasAppend).
using ImageManageOpener = std::function<bool(QWidget *owner, const ImageManage &request)>;
// Answers the log's modal result (1 for OK).
using PartDescLogOpener = std::function<int(QWidget *owner, const PartDescLog &request)>;
using PartConfirmOpener = std::function<void(QWidget *owner, const PartConfirm &request)>;

// Installing an empty function brings the default back (the dialog, or the stand-in).
void setCarTypeDetailsOpener(CarTypeDetailsOpener opener);
void setImageManageOpener(ImageManageOpener opener);
void setPartDescLogOpener(PartDescLogOpener opener);
void setPartConfirmOpener(PartConfirmOpener opener);

void showCarTypeDetails(QWidget *owner, const CarTypeDetails &request);
bool showImageManage(QWidget *owner, const ImageManage &request);
int showPartDescLog(QWidget *owner, const PartDescLog &request);
void showPartConfirm(QWidget *owner, const PartConfirm &request);

} // namespace TradingScreens
