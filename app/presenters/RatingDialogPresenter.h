#pragma once
// The window's look of the store's review dialog: a card over the dimmed game with five stars
// and a "Not now" control, drawn with ImGui as a modal overlay, so it has the input while shown.
#include <functional>

#include "sdk/review/ReviewManager.h"

class RatingDialogPresenter : public sdk::review::RatingDialogPresenter {
public:
    RatingDialogPresenter();
    ~RatingDialogPresenter() override;

    // Main thread: shows the dialog; `closed` runs on the main thread with the stars (0: "Not now").
    void Show(std::function<void(int stars)> closed) override;
    bool shown() const { return static_cast<bool>(closed_); }

private:
    bool Draw();  // one frame of the overlay; whether it is up

    std::function<void(int)> closed_;
    int overlay_ = 0;
};
