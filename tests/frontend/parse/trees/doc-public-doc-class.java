/** d */
public /** e */ class C {}
