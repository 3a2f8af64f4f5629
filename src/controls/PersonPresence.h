#pragma once
// How a person's band on a panel grid shows whether the person is on line: the contact list and
// the member picker paint their people alike.

class TqvBand;

// Yellow with the figure in colour when on line, grey otherwise; the caller repaints the band.
void ShowPersonPresence(TqvBand *band, bool online);
