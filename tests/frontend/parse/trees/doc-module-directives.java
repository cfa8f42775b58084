module m { /** d */ requires a; /** e */ exports p; }
