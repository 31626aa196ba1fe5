#pragma once

// Kinds shared by the shop, the character and the ball pools.

enum class MarketItemType : int { character = 0, road = 1 };

enum class LockState : int { locked = 0, unLocked = 1, trying = 2, active = 3 };

enum class UnlockType : int { withCoin = 0, withMission = 1 };

// A character's projectile kind; its value indexes the ball templates of the pools.
enum class CharFireTypeEnum : int {
    BALL = 0,
    EGG = 1,
    SHRUKEN = 2,
    ARROW = 3,
    STING = 4,
    MINE = 5,
    ROCKET = 6
};

constexpr int kCharFireTypeCount = 7;
