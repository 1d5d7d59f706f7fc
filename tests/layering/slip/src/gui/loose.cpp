// A window source outside every room.
