module m {}

  import a.B;
