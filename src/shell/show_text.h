#pragma once
// The show's own words that start-up and shutdown use.

// The title that the finale animates: 10 ISO 8859-1 characters and a zero.
constexpr char TITLE_TEXT_INITIAL[11] = "Quenfil \xE4v";
constexpr int TITLE_TEXT_SIZE = 11;

constexpr const char* CLOSING_LINE = "\nKKkkkKKosmikkkk kkKkdividev Kkkkolways KKides Kkonwards.\n\n";
constexpr const char* MUSIC_DEVICE_FAILURE = "Music device failure.\n";
