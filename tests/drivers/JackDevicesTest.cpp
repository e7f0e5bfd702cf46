// Which physical playback ports the JACK driver offers for the Device setting of Jack.ini, on the port
// lists that jackd and PipeWire's JACK give.
#include "drivers/jack/JackDevices.h"

#include <gtest/gtest.h>

namespace quenthal::drivers {
namespace {

using TPorts = std::vector<std::string>;

// PipeWire: one client per sink, the default sink's ports listed first, every sink's inputs physical.
const TPorts kPipeWire = {"Speakers:playback_FL", "Speakers:playback_FR", "Null Sink:playback_FL",
                          "Null Sink:playback_FR", "Null Sink:playback_FC", "HDMI:playback_AUX0"};
// jackd reports one client, "system", for all its physical playback ports, so the empty setting,
// the client's name and "*" all yield the same three ports.
const TPorts kJackd = {"system:playback_1", "system:playback_2", "system:playback_3"};

// Each case pairs a server's port list with a Device setting and the ports JackDevicePorts must
// return, in the server's order. An empty setting takes the client of the first listed port
// (Speakers on PipeWire), a client name takes just that client's ports, and "*" takes every port.
TEST(JackDevicesTest, TheSettingChoosesTheDefaultANamedDeviceOrEveryPortInTheServersOrder) {
    struct TCase {
        const TPorts* Ports;
        std::string Device;
        TPorts Expected;
    };
    const TCase cases[] = {
        {&kPipeWire, "", {"Speakers:playback_FL", "Speakers:playback_FR"}},
        {&kPipeWire, "Null Sink", {"Null Sink:playback_FL", "Null Sink:playback_FR", "Null Sink:playback_FC"}},
        {&kPipeWire, "HDMI", {"HDMI:playback_AUX0"}},
        {&kPipeWire, "*", kPipeWire},
        {&kJackd, "", kJackd},
        {&kJackd, "system", kJackd},
        {&kJackd, "*", kJackd},
    };
    for (const auto& c : cases) {
        const auto ports = JackDevicePorts(*c.Ports, c.Device);
        // ASSERT ends the test here, so the dereference below never reads an empty optional.
        ASSERT_TRUE(ports.has_value()) << c.Device;
        EXPECT_EQ(*ports, c.Expected) << "Device=" << c.Device;
    }
}

TEST(JackDevicesTest, ANamedDeviceThatIsNotThereIsNoChoiceAndNoPortIsNoDevice) {
    EXPECT_FALSE(JackDevicePorts(kPipeWire, "USB Interface").has_value());
    EXPECT_FALSE(JackDevicePorts(kPipeWire, "Null").has_value()) << "a prefix of a client name is not the client";
    // Matching is on the whole client name, the text before the first colon, so a full port name
    // matches no client.
    EXPECT_FALSE(JackDevicePorts(kJackd, "system:playback_1").has_value()) << "a port is not a device";
    // With no ports at all, a named device is still no choice, while the empty setting and "*"
    // give an empty list rather than nullopt.
    EXPECT_FALSE(JackDevicePorts({}, "system").has_value());
    EXPECT_EQ(JackDevicePorts({}, ""), TPorts{});
    EXPECT_EQ(JackDevicePorts({}, "*"), TPorts{});
}

TEST(JackDevicesTest, DevicesAreListedInTheOrderOfTheirFirstPort) {
    EXPECT_EQ(JackDevicesOf(kPipeWire), (TPorts{"Speakers", "Null Sink", "HDMI"}));
    // A repeated client keeps the place of its first port: "a:2" after "b:1" adds nothing and does
    // not move "a".
    EXPECT_EQ(JackDevicesOf({"a:1", "b:1", "a:2"}), (TPorts{"a", "b"}));
    // Without a colon the whole name is the client; with several, only the text before the first
    // colon is.
    EXPECT_EQ(JackClientOf("no-colon"), "no-colon");
    EXPECT_EQ(JackClientOf("client:port:with:colons"), "client");
}

}  // namespace
}  // namespace quenthal::drivers
