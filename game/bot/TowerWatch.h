#pragma once
// Whether the Game scene's tower stands since the last scene load, read from the trace, and
// whether what a bot gathered about it is still current. The bots live for the whole process,
// and so does the watch's trace listener.
class TowerWatch {
public:
    TowerWatch();
    TowerWatch(const TowerWatch&) = delete;
    TowerWatch& operator=(const TowerWatch&) = delete;

    bool ready() const { return ready_; }      // a tower has been built since the last scene load
    bool current() const { return current_; }  // the bot's view describes that tower
    void SetCurrent(bool current) { current_ = current; }
    void Reset() { ready_ = current_ = false; }

private:
    bool ready_ = false;
    bool current_ = false;
};
