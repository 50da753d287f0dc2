#pragma once

// While a record dialog or the delete confirmation shows, a bottom MREC takes the place of the
// collapsible one. Both calls do nothing without an AdsManager. Main thread only.
namespace RecordDialogAds {

// HideMrecCollap(hide MREC, no banner), then ShowMRECsBottom(hide banner).
void OnDialogShown();
// HideMRECs(show banner), then ShowMrecCollap(keep the capping).
void OnDialogHidden();

}  // namespace RecordDialogAds
