#pragma once

// The player's switches and the remote settings, read from the store at every use.
// Booleans are stored as 1 and 0 and read as true only when the stored value is exactly 1.
class Values {
  public:
    Values() = delete;

    // The level system a fresh store plays.
    static constexpr int kDefaultLevelGroupID = 11;

    static int LevelGroupID();
    static void setLevelGroupID(int value);
    static bool VibrationStatus();
    static void setVibrationStatus(bool value);
    static bool SoundStatus();
    static void setSoundStatus(bool value);
    static bool BOOSTER_ACTIVE_STATUS();
    static void setBOOSTER_ACTIVE_STATUS(bool value);
    static bool AdaptiveActiveStatus();
    static void setAdaptiveActiveStatus(bool value);
    static bool Bonus3ActiveStatus();
    static void setBonus3ActiveStatus(bool value);

    // Projectile kind of the selected character; not stored, 0 at every start.
    static inline int PLAYER_BULLET_INDEX = 0;
};
