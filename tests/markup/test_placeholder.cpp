/*
 * Registers one empty test that passes because it checks nothing.
 */
#include <gtest/gtest.h>
TEST(Markup, Placeholder) {}
