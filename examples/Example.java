package com.example.shapes;

import java.util.List;
import java.util.ArrayList;
import java.util.Map;

/** A few shapes, written without care for layout. */
public final class Example {
  private static final  List<String>   NAMES = List.of("circle","square","triangle","hexagon","octagon","dodecagon","icosagon");
  static public  int area(int w,int h){ return w*h; }

  public static void main(String[] args) {
    List<String> shapes = new ArrayList<>();
    for (String name : NAMES) { if (name.length() > 6 && !name.startsWith("h")) { shapes.add(name.toUpperCase()); } }
    System.out.println(shapes.stream().filter(s -> s.contains("A")).map(String::toLowerCase).reduce("", (a, b) -> a + b));
  }
}
