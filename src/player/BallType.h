#pragma once

// Kind of a fired ball; every ball the game fires is NORMAL.
enum class BallType : int { NORMAL = 0, REAL_GOLDEN = 1, FAKE_GOLDEN = 2 };
